/*
 * Reads prompt answers one byte at a time from a descriptor or a stream and turns them into a
 * trimmed line of UTF-8. ReadLine works on either source through Read, which reports a byte as 1
 * and the end of the input as an error. Only a line feed or a read without a byte completes a
 * line.
 */
#include "kit/terminal/input.hpp"

#include <cstring>

#include "os/descriptors.hpp"
#include "os/terminal.hpp"

namespace vg::kit::terminal {
namespace {

// The white space trimmed from a line: ASCII white space and, as Latin-1 characters, the next
// line (0x85) and no-break space (0xA0) controls.
bool IsSpaceByte(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0; }

}  // namespace

util::Result<int> FdInput::Read(char& byte) {
  int error = 0;
  const long n = os::ReadSome(fd_, &byte, 1, error);
  if (n == 1) return 1;
  if (n == 0) return ErrEndOfInput();
  return util::Error::Text(std::strerror(error));
}

util::Result<int> StreamInput::Read(char& byte) {
  if (in_->get(byte)) return 1;
  if (in_->eof()) return ErrEndOfInput();
  return util::Error::Text("read error");
}

InputStream& StdInput() {
  static FdInput in(os::kStdin);
  return in;
}

const util::Error& ErrEndOfInput() {
  static const util::Error err = util::Error::Text("EOF");
  return err;
}

bool IsConsole(const InputStream& in) { return in.Fd() >= 0 && os::IsTerminal(in.Fd()); }

util::Result<std::string> ReadLine(InputStream& in) {
  std::string raw;
  for (;;) {
    char c = 0;
    auto n = in.Read(c);
    // A last line without a line feed is therefore lost: the end of the input arrives here as an
    // error.
    if (!n) return n.error();
    if (*n == 0 || c == '\n') break;
    raw += c;
  }
  std::size_t begin = 0;
  std::size_t end = raw.size();
  while (begin < end && IsSpaceByte(static_cast<unsigned char>(raw[begin]))) ++begin;
  while (end > begin && IsSpaceByte(static_cast<unsigned char>(raw[end - 1]))) --end;
  std::string line;
  line.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c < 0x80) {
      line += static_cast<char>(c);
    } else {
      // A byte from 0x80 up becomes two: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      line += static_cast<char>(0xC0 | (c >> 6));
      line += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return line;
}

}  // namespace vg::kit::terminal
