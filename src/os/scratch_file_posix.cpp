#include "os/scratch_file.hpp"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace vg::os {

// Made without a name where the file system allows it, otherwise named at random and unlinked
// at once.
int OpenScratchFile(std::string& dir, int& err) {
  const char* tmpdir = std::getenv("TMPDIR");
  dir = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = dir + "/.vg-cli-held-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  ::unlink(name.c_str());
  return fd;
}

long long WriteScratch(int fd, const char* data, std::size_t count) { return ::write(fd, data, count); }

long long ReadScratchAt(int fd, char* data, std::size_t count, unsigned long long offset) {
  return ::pread(fd, data, count, static_cast<off_t>(offset));
}

void CloseScratch(int fd) { ::close(fd); }

}  // namespace vg::os
