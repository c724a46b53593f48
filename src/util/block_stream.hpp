// An output stream that keeps everything written to it in memory until it is sent on whole.
// The bytes sit in large blocks that are filled in turn and never moved, so a document of
// several megabytes grows without being copied and touches each page of memory once.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <vector>

namespace vg::util {

class BlockBuffer : public std::streambuf {
 public:
  // Huge-page sized and aligned, so that where the system offers huge pages on request a block
  // costs one page fault rather than 512.
  static constexpr std::size_t kBlockSize = 2 << 20;

  BlockBuffer() = default;
  ~BlockBuffer() override;
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;

  // The number of bytes written so far.
  std::size_t size() const;
  // Writes every byte held to `out`, in order; the buffer keeps them.
  void WriteTo(std::ostream& out) const;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;

 private:
  void NextBlock();

  std::vector<char*> blocks_;
};

// Memory that cannot be had is thrown on as std::bad_alloc rather than turned into a bad stream:
// a rendering cut short must never pass for a whole one.
class BlockStream : public std::ostream {
 public:
  BlockStream() : std::ostream(&buffer_) { exceptions(std::ios::badbit); }

  std::size_t size() const { return buffer_.size(); }
  void WriteTo(std::ostream& out) const { buffer_.WriteTo(out); }

 private:
  BlockBuffer buffer_;
};

}  // namespace vg::util
