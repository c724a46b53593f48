// Hidden input from a console: the answer is read with echo and the console's line editing off,
// and the console is always put back, also when the user interrupts the read.
#pragma once

#include <string>

#include "util/result.hpp"

namespace vg::kit::terminal {

// Reads one answer from the console `fd` without echo. Backspace removes the last character,
// a carriage return ends the answer, line feeds are ignored, and the end of the input (or the
// console's end-of-file character) ends a non-empty answer; an empty one fails with
// ErrEndOfInput(). An interrupt or termination signal during the read puts the console mode
// back and ends the process with status 2.
util::Result<std::string> ReadPassword(int fd);

}  // namespace vg::kit::terminal
