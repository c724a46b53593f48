// The three standard handles, made safe to rely on before anything else opens a file.
#pragma once

namespace vg::os {

// A standard handle (input, output or error) that the caller left closed is held on the null
// device, opened read-only, so that no file the run opens (a trace file, the host file) takes
// its number and receives what was meant for the terminal; writing to an output held that way
// fails, and the failure is reported like any other write error. The standard streams carry
// bytes unchanged (no line-end translation) and a console shows them as UTF-8. Call first
// thing in main.
void PrepareStandardHandles();

}  // namespace vg::os
