#include "kit/terminal/streams.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include "kit/terminal/color_filter.hpp"
#include "os/descriptors.hpp"
#include "os/terminal.hpp"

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

// Whether a write went out whole; the first refusal is remembered.
bool Written(int error) {
  if (error == 0) return true;
  if (FirstWriteError() == 0) FirstWriteError() = error;
  return false;
}

// Writes all of `data` unless the descriptor refuses it.
bool WriteAll(int fd, const char* data, std::size_t size) { return Written(os::WriteAll(fd, data, size)); }

// A stream buffer over a descriptor, through a colour filter where its console needs one. Once a
// write has failed it takes nothing more, so the stream goes bad and the rest of the output is
// dropped rather than tried byte by byte.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer(int fd, std::size_t capacity, bool flush_lines)
      : fd_(fd), flush_lines_(flush_lines), buffer_(new char[capacity]), filter_(ColorFilterFor(fd)) {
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
      if (!Put(data, size)) {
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
    if (pending > 0 && !Put(pbase(), pending)) failed_ = true;
    return !failed_;
  }

  bool Put(const char* data, std::size_t size) {
    if (filter_) return Written(filter_->Write(std::string_view(data, size)));
    return WriteAll(fd_, data, size);
  }

  int fd_;
  bool flush_lines_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<ColorFilter> filter_;
};

}  // namespace

std::ostream& Output() { return Current().out ? *Current().out : std::cout; }

std::ostream& ErrOutput() { return Current().err ? *Current().err : std::cerr; }

void InitOutputStreams() {
  const bool console = os::IsTerminal(os::kStdout);
  // Never destroyed: the streams are flushed once more as the process ends, after every other
  // static object is gone.
  static auto* out = new DescriptorBuffer(os::kStdout, 64 * 1024, console);
  static auto* err = new DescriptorBuffer(os::kStderr, 4 * 1024, false);
  std::cout.rdbuf(out);
  std::cerr.rdbuf(err);  // unit-buffered: written out after every output operation
}

void WriteOutputWhole(std::string_view data) {
  std::cout.flush();
  WriteAll(os::kStdout, data.data(), data.size());
}

int FinishOutput(int status) {
  std::cout.flush();
  std::cerr.flush();
  const int error = FirstWriteError();
  if (error == 0 || error == EPIPE) return status;
  const std::string line = std::string("write error: ") + std::strerror(error) + "\n";
  WriteAll(os::kStderr, line.data(), line.size());
  return 1;
}

void SetOutputStreamsForTesting(std::ostream* out, std::ostream* err) { Current() = {out, err}; }

}  // namespace vg::kit::terminal
