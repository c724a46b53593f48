/*
 * Loops over the system calls so that callers see neither interrupted calls nor partial writes.
 */
#include "os/descriptors.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vg::os {

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A caller's non-blocking pipe that is full for now: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      // Waits without a time limit; an interrupted wait also goes back to write, which finds out
      // anew whether there is room.
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      // poll has overwritten errno, so the write's own reason is put back for the return below.
      errno = EAGAIN;
    }
    // A write of 0 bytes sets no errno and would loop forever, hence EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

long ReadSome(int fd, char* data, std::size_t size, int& error) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error = errno;
      return -1;
    }
  }
}

void Close(int fd) { ::close(fd); }

}  // namespace vg::os
