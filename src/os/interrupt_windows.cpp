#include "os/interrupt.hpp"

#include <windows.h>

namespace vg::os {
namespace {

constexpr UINT kInterruptedStatus = 130;

BOOL WINAPI EndRun(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ExitProcess(kInterruptedStatus);
}

}  // namespace

// Without a handler the system would end the process with its own status for Ctrl-C.
void EndRunOnInterrupt() { SetConsoleCtrlHandler(EndRun, TRUE); }

}  // namespace vg::os
