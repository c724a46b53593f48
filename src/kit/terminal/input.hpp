// Where prompts read from: a file descriptor (standard input, a pipe, a console) or an
// in-memory stream. Reading goes one byte at a time so that nothing after the answer's line
// is taken from a shared descriptor.
#pragma once

#include <istream>
#include <string>

#include "util/result.hpp"

namespace vg::kit::terminal {

class InputStream {
 public:
  virtual ~InputStream() = default;
  // Reads at most one byte into `byte`: 1 when a byte was read, 0 when none was (without an
  // error), or an error; the end of the input is the error ErrEndOfInput().
  virtual util::Result<int> Read(char& byte) = 0;
  // The file descriptor behind this input, or -1 when there is none.
  virtual int Fd() const { return -1; }
};

// Reads a file descriptor it does not own.
class FdInput : public InputStream {
 public:
  explicit FdInput(int fd) : fd_(fd) {}
  util::Result<int> Read(char& byte) override;
  int Fd() const override { return fd_; }

 private:
  int fd_;
};

// Reads a standard stream it does not own.
class StreamInput : public InputStream {
 public:
  explicit StreamInput(std::istream& in) : in_(&in) {}
  util::Result<int> Read(char& byte) override;

 private:
  std::istream* in_;
};

// Standard input.
InputStream& StdInput();

// The end of the input ("EOF").
const util::Error& ErrEndOfInput();

// Whether `in` is a file that is a console.
bool IsConsole(const InputStream& in);

// Reads bytes up to a line feed or a read that returns none. Bytes 128 to 255 become the
// Latin-1 characters of those codes (in UTF-8). Leading and trailing white space is removed.
// Any read error, the end of the input included, fails the read and drops what was read.
util::Result<std::string> ReadLine(InputStream& in);

}  // namespace vg::kit::terminal
