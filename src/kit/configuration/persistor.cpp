#include "kit/configuration/persistor.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/atomic_file.hpp"

namespace vg::kit::configuration {
namespace {

constexpr mode_t kDirMode = 0700;
constexpr mode_t kFileMode = 0600;

util::Error SystemError(const std::string& what, const std::string& path, int err) {
  return util::Error::Text(what + " " + path + ": " + std::strerror(err));
}

util::Error UnknownLocation() {
  return util::Error::Text(
      "cannot locate the configuration: the home directory is unknown (set HOME or KAVEXCLOUD_CONFIG_HOME)");
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p with owner-only permission for every directory made here; existing ones are left
// as they are.
util::Error MakeDirectories(const std::string& dir) {
  if (dir.empty()) return {};
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return SystemError("cannot create directory", dir, ENOTDIR);
  }
  if (auto err = MakeDirectories(DirectoryOf(dir))) return err;
  if (mkdir(dir.c_str(), kDirMode) != 0) {
    if (errno == EEXIST) return {};
    return SystemError("cannot create directory", dir, errno);
  }
  chmod(dir.c_str(), kDirMode);  // whatever the umask took away
  return {};
}

}  // namespace

// The whole file, or the errno of the failure. The buffer stays within a page: every start
// reads the host file, and each further page of stack is a page fault.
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

bool DiskPersistor::Exists() const {
  struct stat st {};
  return !path_.empty() && stat(path_.c_str(), &st) == 0;
}

util::Error DiskPersistor::Load(DataInterface& data) {
  if (path_.empty()) return UnknownLocation();
  if (auto err = MakeDirectories(DirectoryOf(path_))) return err;
  std::string bytes;
  const int read_error = ReadFileBytes(path_, bytes);
  if (read_error == ENOENT) return Save(data);
  if (read_error != 0) return SystemError("cannot read", path_, read_error);
  if (auto err = data.Unmarshal(bytes)) {
    return util::Error::Text("cannot decode " + path_ + ": " + err.text());
  }
  return {};
}

util::Error DiskPersistor::Save(const DataInterface& data) {
  if (path_.empty()) return UnknownLocation();
  if (auto err = MakeDirectories(DirectoryOf(path_))) return err;
  return util::WriteFileAtomic(path_, data.Marshal(), kFileMode);
}

}  // namespace vg::kit::configuration
