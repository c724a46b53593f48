#include "os/terminal.hpp"

#include <io.h>
#include <windows.h>

namespace vg::os {

// A console, not merely a character device: the C library counts NUL as a terminal too.
bool IsTerminal(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace vg::os
