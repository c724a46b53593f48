// Reading and writing file descriptors, the standard three included.
#pragma once

#include <cstddef>

namespace vg::os {

constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// Writes all of `data` unless the descriptor refuses it: 0, or the errno of the refusal (EIO
// when a write took nothing). A full non-blocking pipe is waited for.
int WriteAll(int fd, const char* data, std::size_t size);

// Reads up to `size` bytes: their number, 0 at the end of the input, or -1 with the errno in
// `error`. An interrupted read is tried again.
long ReadSome(int fd, char* data, std::size_t size, int& error);

void Close(int fd);

}  // namespace vg::os
