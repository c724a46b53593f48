/*
 * Wraps a message and exit status into a general error and reads the status back by type.
 */
#include "cli/exit_error.hpp"

namespace vg::cli {

util::Error NewExitError(std::string message, int status) {
  return util::Error::Make<ExitError>(std::move(message), status);
}

std::optional<int> ExitStatusOf(const util::Error& err) {
  if (const auto* exit = err.as<ExitError>()) return exit->Status();
  return std::nullopt;
}

}  // namespace vg::cli
