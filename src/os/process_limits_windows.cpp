#include "os/process_limits.hpp"

#include <windows.h>

namespace vg::os {

// No crash dialog and no error report that would take a dump of the process's memory.
void DisableCoreDumps() { SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); }

}  // namespace vg::os
