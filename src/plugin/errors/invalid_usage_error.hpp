// A command's usage error: the dispatcher prints it with the command's help and exit status 2.
#pragma once

#include <string>

#include "util/result.hpp"

namespace vg::plugin::errors {

class InvalidUsageError : public util::ErrorDetail {
 public:
  explicit InvalidUsageError(std::string message = {}) : Message(std::move(message)) {}
  // "Incorrect Usage: <Message>", or "Incorrect Usage." without one; translated when asked.
  std::string text() const override;

  std::string Message;
};

inline util::Error NewInvalidUsageError(std::string message) {
  return util::Error::Make<InvalidUsageError>(std::move(message));
}

}  // namespace vg::plugin::errors
