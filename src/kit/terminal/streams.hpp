// The process-wide output streams of the terminal: Output (standard output) and ErrOutput
// (standard error). Terminals on this platform interpret colour sequences themselves, so the
// streams are the standard ones, unfiltered.
#pragma once

#include <ostream>

namespace vg::kit::terminal {

std::ostream& Output();
std::ostream& ErrOutput();

// Gives standard output a large buffer when it is not a console, so that a long listing reaches
// a pipe or a file in large blocks rather than a write per table. Standard error is tied to
// standard output, which is flushed before anything goes to standard error, so the two keep the
// order the program wrote them in. Call before anything is written to standard output.
void UseLargeOutputBuffer();

// Test-only: redirects the two streams (nullptr: back to standard output / standard error).
void SetOutputStreamsForTesting(std::ostream* out, std::ostream* err);

}  // namespace vg::kit::terminal
