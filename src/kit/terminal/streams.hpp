// The process-wide output streams of the terminal: Output (standard output) and ErrOutput
// (standard error). Terminals on this platform interpret colour sequences themselves, so the
// streams are the standard ones, unfiltered.
#pragma once

#include <ostream>

namespace vg::kit::terminal {

std::ostream& Output();
std::ostream& ErrOutput();

// Test-only: redirects the two streams (nullptr: back to standard output / standard error).
void SetOutputStreamsForTesting(std::ostream* out, std::ostream* err);

}  // namespace vg::kit::terminal
