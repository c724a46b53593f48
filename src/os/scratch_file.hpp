// A file for data that does not fit in memory: only this process can reach it, and it is gone
// when the process ends, however it ends.
#pragma once

#include <cstddef>
#include <string>

namespace vg::os {

// Opens a new scratch file in the user's temporary directory; its descriptor, or -1 with `err`
// set to the errno of the failure. `dir` is set to the directory tried either way.
int OpenScratchFile(std::string& dir, int& err);

// Appends `count` bytes; the bytes written (perhaps fewer), or -1 with errno set.
long long WriteScratch(int fd, const char* data, std::size_t count);

// Reads up to `count` bytes from `offset`; the bytes read (0 at the end), or -1 with errno set.
long long ReadScratchAt(int fd, char* data, std::size_t count, unsigned long long offset);

void CloseScratch(int fd);

}  // namespace vg::os
