// The process-wide output streams of the terminal: Output (standard output) and ErrOutput
// (standard error). Terminals on this platform interpret colour sequences themselves, so the
// streams are the standard ones, unfiltered.
//
// Output that cannot be written is a failure of the run, never a success: every write to the
// two standard descriptors goes through here, the first one that fails is remembered, and
// FinishOutput turns it into "write error: <reason>" and status 1 once the run is over. A reader
// that closed its end of a pipe (EPIPE) only ends the output, quietly.
#pragma once

#include <ostream>
#include <string_view>

namespace vg::kit::terminal {

std::ostream& Output();
std::ostream& ErrOutput();

// Puts standard output and standard error behind buffers that write to their descriptors and
// remember the first failure. Standard output gets a large buffer when it is not a console, so
// that a long listing reaches a pipe or a file in large blocks rather than a write per table; a
// console gets each line as it ends. Standard error stays tied to standard output, which is
// flushed before anything goes to standard error, so the two keep the order the program wrote
// them in. Call before anything is written to either.
void InitOutputStreams();

// Writes `data` to standard output at once (after anything still buffered), in as few writes as
// the descriptor allows; a failure is remembered like any other.
void WriteOutputWhole(std::string_view data);

// Flushes both streams and gives the run's exit status: `status`, or 1 after the line
// "write error: <reason>" on standard error when a write failed for another reason than a
// closed pipe.
int FinishOutput(int status);

// Test-only: redirects the two streams (nullptr: back to standard output / standard error).
void SetOutputStreamsForTesting(std::ostream* out, std::ostream* err);

}  // namespace vg::kit::terminal
