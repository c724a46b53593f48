#include "os/standard_handles.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <initializer_list>

namespace vg::os {
namespace {

// The console belongs to the shell as much as to this run: its code page is put back at the end.
UINT g_shellCodePage = 0;

void RestoreCodePage() { SetConsoleOutputCP(g_shellCodePage); }

}  // namespace

void PrepareStandardHandles() {
  for (const int fd : {0, 1, 2}) {
    if (_get_osfhandle(fd) < 0) {
      const int held = _open("NUL", _O_RDONLY | _O_BINARY);
      if (held >= 0 && held != fd) {
        _dup2(held, fd);
        _close(held);
      }
    }
    // The C library would write "\r\n" for every "\n": output is byte for byte what the
    // program wrote, as elsewhere.
    _setmode(fd, _O_BINARY);
  }
  // The text is UTF-8; a console shows it as such.
  g_shellCodePage = GetConsoleOutputCP();
  if (g_shellCodePage != 0 && g_shellCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) std::atexit(RestoreCodePage);
}

}  // namespace vg::os
