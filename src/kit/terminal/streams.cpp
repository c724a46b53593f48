#include "kit/terminal/streams.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

namespace vg::kit::terminal {
namespace {

struct Streams {
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

Streams& Current() {
  static Streams streams;
  return streams;
}

// The errno of the first write to a standard descriptor that failed; 0 while none has.
int& FirstWriteError() {
  static int error = 0;
  return error;
}

// Writes all of `data` unless the descriptor refuses it; a refusal is remembered.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A caller's non-blocking pipe that is full for now: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      errno = EAGAIN;
    }
    if (n <= 0) {
      if (FirstWriteError() == 0) FirstWriteError() = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A stream buffer over a descriptor. Once a write has failed it takes nothing more, so the
// stream goes bad and the rest of the output is dropped rather than tried byte by byte.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int fd, std::size_t capacity, bool flush_lines)
      : fd_(fd), flush_lines_(flush_lines), buffer_(new char[capacity]) {
    setp(buffer_.get(), buffer_.get() + capacity);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (flush_lines_ && c == '\n' && !drain()) return traits_type::eof();
    return c;
  }

  std::streamsize xsputn(const char* data, std::streamsize count) override {
    if (failed_) return 0;
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
      std::memcpy(pptr(), data, size);
      pbump(static_cast<int>(size));
    } else {
      // A piece larger than the room left goes straight out, without a copy.
      if (!drain()) return 0;
      if (!WriteAll(fd_, data, size)) {
        failed_ = true;
        return 0;
      }
    }
    if (flush_lines_ && std::memchr(data, '\n', size) != nullptr && !drain()) return 0;
    return count;
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  // Writes out what is buffered.
  bool drain() {
    if (failed_) return false;
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    setp(pbase(), epptr());
    if (pending > 0 && !WriteAll(fd_, pbase(), pending)) failed_ = true;
    return !failed_;
  }

  int fd_;
  bool flush_lines_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace

std::ostream& Output() { return Current().out ? *Current().out : std::cout; }

std::ostream& ErrOutput() { return Current().err ? *Current().err : std::cerr; }

void InitOutputStreams() {
  const bool console = isatty(STDOUT_FILENO) == 1;
  // Never destroyed: the streams are flushed once more as the process ends, after every other
  // static object is gone.
  static auto* out = new DescriptorBuffer(STDOUT_FILENO, 64 * 1024, console);
  static auto* err = new DescriptorBuffer(STDERR_FILENO, 4 * 1024, false);
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);  // unit-buffered: written out after every output operation
}

void WriteOutputWhole(std::string_view data) {
  std::cout.flush();
  WriteAll(STDOUT_FILENO, data.data(), data.size());
}

int FinishOutput(int status) {
  std::cout.flush();
  std::cerr.flush();
  const int error = FirstWriteError();
  if (error == 0 || error == EPIPE) return status;
  const std::string line = std::string("write error: ") + std::strerror(error) + "\n";
  WriteAll(STDERR_FILENO, line.data(), line.size());
  return 1;
}

void SetOutputStreamsForTesting(std::ostream* out, std::ostream* err) { Current() = {out, err}; }

}  // namespace vg::kit::terminal
