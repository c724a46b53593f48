// The error that ends a run with a given exit status. The application prints its message (when
// not empty) on its error stream and returns it at once; the process's top level exits with
// `Status`. Nothing in the parser ends the process itself, so a run can be tested in-process.
#pragma once

#include <optional>
#include <string>

#include "util/result.hpp"

namespace vg::cli {

class ExitError : public util::ErrorDetail {
 public:
  ExitError(std::string message, int status) : message_(std::move(message)), status_(status) {}
  std::string text() const override { return message_; }
  int Status() const { return status_; }

 private:
  std::string message_;
  int status_;
};

util::Error NewExitError(std::string message, int status);

// The status an error ends the process with, when it is an exit error.
std::optional<int> ExitStatusOf(const util::Error& err);

}  // namespace vg::cli
