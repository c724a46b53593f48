// How an interrupt from the keyboard (Ctrl-C) ends the run.
#pragma once

namespace vg::os {

// An interrupt ends the process with status 130 on every system, as a shell reports a command
// that the interrupt signal ended. Hidden input puts the console back first (hidden_input.hpp).
void EndRunOnInterrupt();

}  // namespace vg::os
