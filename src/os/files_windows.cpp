#include "os/files.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "os/text_windows.hpp"

namespace vg::os {
namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);  // a root
  return path.substr(0, slash);
}

// The system's error text in the lower-case form error messages use.
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

char PathSeparator() { return '\\'; }

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

bool PathExists(const std::string& path) {
  return GetFileAttributesW(windows::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int ReadFileBytes(const std::string& path, std::string& out) {
  const HANDLE file =
      CreateFileW(windows::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return windows::LastErrno();
  char buf[3072];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buf, sizeof buf, &n, nullptr)) {
      const int err = windows::LastErrno();
      CloseHandle(file);
      return err;
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  CloseHandle(file);
  return 0;
}

// A new directory takes the access rights its parent passes on; below the user's profile that
// is the user alone (and the system and administrators).
int MakePrivateDirectories(const std::string& dir, std::string& failed) {
  if (dir.empty()) return 0;
  const DWORD attributes = GetFileAttributesW(windows::Widen(dir).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    failed = dir;
    return ENOTDIR;
  }
  const std::string parent = DirectoryOf(dir);
  if (parent != dir) {
    if (const int err = MakePrivateDirectories(parent, failed)) return err;
  }
  if (!CreateDirectoryW(windows::Widen(dir).c_str(), nullptr)) {
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
    failed = dir;
    return windows::LastErrno();
  }
  return 0;
}

// No links or FIFOs to plant here in the ordinary way; a directory is refused, a device (NUL,
// CON) taken.
int OpenTraceFile(const std::string& path, std::string& why) {
  const int fd = _wopen(windows::Widen(path).c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    why = ErrnoText(errno);
    return -1;
  }
  struct _stat64 st {};
  if (_fstat64(fd, &st) != 0) {
    why = ErrnoText(errno);
  } else if ((st.st_mode & _S_IFMT) != _S_IFREG && (st.st_mode & _S_IFMT) != _S_IFCHR) {
    why = "is not a regular file";
  }
  if (!why.empty()) {
    _close(fd);
    return -1;
  }
  return fd;
}

}  // namespace vg::os
