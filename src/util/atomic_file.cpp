#include "util/atomic_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vg::util {
namespace {

RenameFunc g_rename = &std::rename;

Error SystemError(const std::string& what, const std::string& path, int err) {
  return Error::Text(what + " " + path + ": " + std::strerror(err));
}

// The file a path names once symbolic links are followed, so that a linked configuration file
// is updated where it lives instead of being replaced by a plain file.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;  // a dangling link: rename replaces the link itself
  std::string out = real;
  std::free(real);
  return out;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable. Best effort: some file systems refuse to sync a directory.
void SyncDirectory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

RenameFunc SetRenameFuncForTesting(RenameFunc func) {
  RenameFunc previous = g_rename;
  g_rename = func != nullptr ? func : &std::rename;
  return previous;
}

Error WriteFileAtomic(const std::string& path, std::string_view contents, mode_t mode) {
  const std::string target = ResolveTarget(path);
  const std::string dir = DirectoryOf(target);
  std::string temp_name = dir + "/." + BaseName(target) + ".tmp-XXXXXX";
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return SystemError("cannot create a temporary file for", path, errno);
  temp_name = temp.data();

  auto fail = [&](const char* what) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp_name.c_str());
    return SystemError(what, path, err);
  };
  if (::fchmod(fd, mode) != 0) return fail("cannot set the permission of");
  if (!WriteAll(fd, contents)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp_name.c_str());
    return SystemError("cannot write", path, err);
  }
  if (g_rename(temp_name.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp_name.c_str());
    return SystemError("cannot replace", path, err);
  }
  SyncDirectory(dir);
  return {};
}

}  // namespace vg::util
