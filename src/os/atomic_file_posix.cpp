#include "os/atomic_file.hpp"
#include "os/atomic_file_common.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vg::os {
namespace {

RenameFunc g_rename = &std::rename;
using detail::InPlaceStep;
using detail::SystemError;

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

// A save killed mid-way leaves its temporary file, tokens and all; once it is this old no save
// can still be writing it.
constexpr std::time_t kStaleTemporaryAge = 10 * 60;

void RemoveStaleTemporaries(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < kStaleTemporaryAge) continue;
    ::unlinkat(::dirfd(d), name.c_str(), 0);
  }
  ::closedir(d);
}

// A file whose owner may not write it is not to be replaced behind the owner's back.
SaveError RefuseUnwritable(const std::string& path, const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return {};
  if ((st.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return SystemError("cannot write", path, EACCES);
  }
  return {};
}

// The whole of `data` from the start of the file, whatever the file offset.
bool WriteAllAt(int fd, std::string_view data) {
  off_t at = 0;
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

// The directory refuses a new file, yet the file itself may be writable: rewriting it in place
// keeps what would otherwise be lost (a token pair already issued). The new content goes over the
// old in one write, padded with blanks to the old length, and only then is the file shortened: a
// kill at any moment leaves the old content or the new one (perhaps followed by blanks, which a
// JSON reader passes over), never an empty or cut file.
SaveError WriteInPlace(const std::string& path, const std::string& target, std::string_view contents, unsigned mode,
                       int mkstemp_error) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot create a temporary file for", path, mkstemp_error);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return SystemError("cannot create a temporary file for", path, mkstemp_error);
  }
  ::fchmod(fd, mode);  // best effort: the file was already there with the owner's choice
  auto fail = [&](const char* what) {
    const int err = errno;
    ::close(fd);
    return SystemError(what, path, err);
  };
  const auto old_size = static_cast<std::size_t>(st.st_size);
  std::string padded(contents);
  if (padded.size() < old_size) padded.append(old_size - padded.size(), ' ');
  InPlaceStep(InPlaceStepPoint::kBeforeWrite);
  if (!WriteAllAt(fd, padded)) return fail("cannot write");
  InPlaceStep(InPlaceStepPoint::kAfterWrite);
  if (padded.size() > contents.size() && ::ftruncate(fd, static_cast<off_t>(contents.size())) != 0) {
    return fail("cannot write");
  }
  InPlaceStep(InPlaceStepPoint::kAfterShorten);
  if (::fsync(fd) != 0) return fail("cannot flush");
  if (::close(fd) != 0) return SystemError("cannot write", path, errno);
  return {};
}

}  // namespace

RenameFunc SetRenameFuncForTesting(RenameFunc func) {
  RenameFunc previous = g_rename;
  g_rename = func != nullptr ? func : &std::rename;
  return previous;
}

SaveError WriteFileAtomic(const std::string& path, std::string_view contents, unsigned mode) {
  const std::string target = ResolveTarget(path);
  const std::string dir = DirectoryOf(target);
  if (auto err = RefuseUnwritable(path, target)) return err;
  const std::string prefix = "." + BaseName(target) + ".tmp-";
  RemoveStaleTemporaries(dir, prefix);
  std::string temp_name = dir + "/" + prefix + "XXXXXX";
  std::vector<char> temp(temp_name.begin(), temp_name.end());
  temp.push_back('\0');

  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) return WriteInPlace(path, target, contents, mode, err);
    return SystemError("cannot create a temporary file for", path, err);
  }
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

}  // namespace vg::os
