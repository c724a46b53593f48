// How a command reports a failure: the trace line, "FAILED" and the message on standard output,
// and an exit error with status 1 that prints nothing more.
#pragma once

#include <string>

#include "kit/terminal/ui.hpp"
#include "util/result.hpp"

namespace vg::plugin::utils {

util::Error FailWithError(const std::string& message, kit::terminal::UI& ui);

// As FailWithError with the error's text; a time-out gets the service time-out message.
util::Error FailGotError(const util::Error& err, kit::terminal::UI& ui);

}  // namespace vg::plugin::utils
