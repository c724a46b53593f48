/*
 * Does this work through the C runtime, whose calls return their byte count as an int.
 */
#include "os/descriptors.hpp"

#include <io.h>

#include <cerrno>
#include <climits>

namespace vg::os {

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // Keeps the count within that int: 3,000,000,000 bytes are offered as 2,147,483,647 first,
    // then the remaining 852,516,353.
    const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int n = _write(fd, data, chunk);
    if (n <= 0) return n < 0 ? errno : EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

long ReadSome(int fd, char* data, std::size_t size, int& error) {
  // A shortened read needs no loop, since callers must accept fewer bytes anyway.
  const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  const int n = _read(fd, data, chunk);
  if (n < 0) error = errno;
  return n;
}

void Close(int fd) { _close(fd); }

}  // namespace vg::os
