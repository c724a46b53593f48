// An output stream that keeps everything written to it until it is sent on whole. The bytes sit
// in large blocks that are filled in turn and never moved, so a document of several megabytes
// grows without being copied and touches each page of memory once. Past a bound of its owner's
// choosing it sets what it holds aside in an unlinked temporary file and keeps only one block
// in memory, so that what it holds may grow without the process growing with it.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace vg::util {

class BlockBuffer : public std::streambuf {
 public:
  // Huge-page sized and aligned, so that where the system offers huge pages on request a block
  // costs one page fault rather than 512.
  static constexpr std::size_t kBlockSize = 2 << 20;
  // Never set aside.
  static constexpr std::size_t kNoBound = std::numeric_limits<std::size_t>::max();

  // Once more than `hold_in_memory` bytes are held, they go to a temporary file in $TMPDIR (or
  // /tmp) that no name reaches, and every block filled after them too.
  explicit BlockBuffer(std::size_t hold_in_memory = kNoBound) : hold_in_memory_(hold_in_memory) {}
  ~BlockBuffer() override;
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;

  // The number of bytes written so far.
  std::size_t size() const;
  // Whether bytes were set aside in the file.
  bool spilled() const { return file_ >= 0; }
  // Why the bytes could not be set aside (the file could not be made or written), once that has
  // happened; every write after it is dropped, so that the buffer never grows past its bound.
  const Error& error() const { return error_; }
  // Hands every byte held, in order and in pieces, to `take`; the buffer keeps them. A file
  // that cannot be read back is the error.
  Error ForEachPiece(const std::function<void(std::string_view)>& take) const;
  // Writes every byte held to `out`, in order; the buffer keeps them.
  Error WriteTo(std::ostream& out) const;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;

 private:
  // Room for the next byte: a new block, or the one block emptied into the file.
  bool MakeRoom();
  bool SetAside(const char* data, std::size_t count);
  void NextBlock();

  std::size_t hold_in_memory_;
  std::vector<char*> blocks_;
  int file_ = -1;
  std::size_t in_file_ = 0;
  Error error_;
};

// Memory that cannot be had is thrown on as std::bad_alloc rather than turned into a bad stream:
// a rendering cut short must never pass for a whole one. A file that cannot be written is the
// buffer's error instead, for the owner to report.
class BlockStream : public std::ostream {
 public:
  explicit BlockStream(std::size_t hold_in_memory = BlockBuffer::kNoBound)
      : std::ostream(&buffer_), buffer_(hold_in_memory) {
    exceptions(std::ios::badbit);
  }

  std::size_t size() const { return buffer_.size(); }
  bool spilled() const { return buffer_.spilled(); }
  const Error& error() const { return buffer_.error(); }
  Error ForEachPiece(const std::function<void(std::string_view)>& take) const { return buffer_.ForEachPiece(take); }
  Error WriteTo(std::ostream& out) const { return buffer_.WriteTo(out); }

 private:
  BlockBuffer buffer_;
};

}  // namespace vg::util
