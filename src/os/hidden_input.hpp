// Reading an answer from the console without echo; the console is always put back, also when
// the user interrupts the read.
#pragma once

#include <string>

namespace vg::os {

struct HiddenAnswer {
  std::string text;
  bool ended = false;  // the input ended before anything was typed
  int error = 0;       // errno of a failure, 0 when there was none
};

// Reads one answer from the console `fd` without echo. Backspace removes the last character,
// a carriage return ends the answer, line feeds are ignored, and the end of the input (or the
// console's end-of-file character) ends a non-empty answer; an empty one sets `ended`. An
// interrupt or termination during the read puts the console mode back and ends the process
// with status 2.
HiddenAnswer ReadWithoutEcho(int fd);

}  // namespace vg::os
