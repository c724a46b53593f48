#include "os/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace vg::os {
namespace {

constexpr mode_t kDirMode = 0700;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The system's error text in the lower-case form error messages use.
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

bool SameFile(const struct stat& st, int fd) {
  struct stat other {};
  return ::fstat(fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

// Why the open file may not take the trace, or "" when it may. A symbolic link as the last
// component is followed only to a character device or to this process's own output (the
// "/dev/stderr" kind): a link planted there must not send the trace, masked or not, into
// another file. Otherwise only a regular file of this user will do.
std::string Refusal(const struct stat& st, bool via_link) {
  if (S_ISCHR(st.st_mode)) return "";
  if (via_link) return SameFile(st, STDERR_FILENO) || SameFile(st, STDOUT_FILENO) ? "" : "is a symbolic link";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != ::geteuid()) return "is owned by another user";
  return "";
}

}  // namespace

char PathSeparator() { return '/'; }

bool IsPathSeparator(char c) { return c == '/'; }

bool PathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// The buffer stays within a page: every start reads the host file, and each further page of
// stack is a page fault.
int ReadFileBytes(const std::string& path, std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buf[3072];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      return err;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return 0;
}

int MakePrivateDirectories(const std::string& dir, std::string& failed) {
  if (dir.empty()) return 0;
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return 0;
    failed = dir;
    return ENOTDIR;
  }
  if (const int err = MakePrivateDirectories(DirectoryOf(dir), failed)) return err;
  if (mkdir(dir.c_str(), kDirMode) != 0) {
    if (errno == EEXIST) return 0;
    failed = dir;
    return errno;
  }
  chmod(dir.c_str(), kDirMode);  // whatever the umask took away
  return 0;
}

int OpenTraceFile(const std::string& path, std::string& why) {
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  const bool via_link = exists && S_ISLNK(st.st_mode);
  if (exists && S_ISFIFO(st.st_mode)) {
    why = "is a FIFO";
    return -1;
  }
  // Through a link nothing is created: a dangling one would make its target.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!via_link) flags |= O_CREAT | O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    // O_NOFOLLOW met a link put there since the look above.
    why = !via_link && errno == ELOOP ? "is a symbolic link" : ErrnoText(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    why = ErrnoText(errno);
  } else {
    why = Refusal(st, via_link);
  }
  if (!why.empty()) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace vg::os
