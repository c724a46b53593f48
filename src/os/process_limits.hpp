// Limits the process sets on itself.
#pragma once

namespace vg::os {

// The process holds the user's bearer and refresh tokens: a crash must not write them to a
// core file or a crash report. Nothing later in the process can undo this.
void DisableCoreDumps();

}  // namespace vg::os
