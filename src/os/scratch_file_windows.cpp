#include "os/scratch_file.hpp"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "os/text_windows.hpp"

namespace vg::os {

// A uniquely named file in the user's temporary folder that the system deletes when its last
// handle closes (_O_TEMPORARY), so a killed run leaves nothing behind either.
int OpenScratchFile(std::string& dir, int& err) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) {
    dir = "the temporary folder";
    err = ENOENT;
    return -1;
  }
  dir = windows::Narrow(std::wstring(folder, length));
  wchar_t name[MAX_PATH + 1];
  if (GetTempFileNameW(folder, L"vgh", 0, name) == 0) {
    err = windows::LastErrno();
    return -1;
  }
  const int fd = _wopen(name, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_SHORT_LIVED | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    err = errno;
    DeleteFileW(name);
  }
  return fd;
}

long long WriteScratch(int fd, const char* data, std::size_t count) {
  const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
  return _write(fd, data, chunk);
}

long long ReadScratchAt(int fd, char* data, std::size_t count, unsigned long long offset) {
  if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
  const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
  const long long n = _read(fd, data, chunk);
  // The next append goes to the end again.
  _lseeki64(fd, 0, SEEK_END);
  return n;
}

void CloseScratch(int fd) { _close(fd); }

}  // namespace vg::os
