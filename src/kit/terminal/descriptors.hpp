// The three standard descriptors, made safe to rely on before anything else opens a file.
#pragma once

namespace vg::kit::terminal {

// A standard descriptor (input, output or error) that the caller left closed is held on
// /dev/null, opened read-only, so that no file the run opens (a trace file, the host file) takes
// its number and receives what was meant for the terminal; writing to an output held that way
// fails, and the failure is reported like any other write error. Call first thing in main.
void HoldClosedStandardDescriptors();

}  // namespace vg::kit::terminal
