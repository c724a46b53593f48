/*
 * Keeps written bytes in blocks of 2 MiB and, past the bound, moves them to a scratch file. The
 * stream's put area spans the last block, so the blocks before it are full and the last one is
 * filled up to pptr(). A write that finds the put area full asks MakeRoom for space. Reading back
 * takes the file first and then the blocks, which is the order of writing.
 */
#include "util/block_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "os/memory.hpp"
#include "os/scratch_file.hpp"

namespace vg::util {

BlockBuffer::~BlockBuffer() {
  for (char* block : blocks_) os::FreeAlignedBlock(block, kBlockSize);
  if (file_ >= 0) os::CloseScratch(file_);
}

std::size_t BlockBuffer::size() const {
  // Before the first write there is no block and no put area to measure.
  if (blocks_.empty()) return in_file_;
  return in_file_ + (blocks_.size() - 1) * kBlockSize + static_cast<std::size_t>(pptr() - pbase());
}

Error BlockBuffer::ForEachPiece(const std::function<void(std::string_view)>& take) const {
  if (file_ >= 0) {
    // Read back in pieces of a block: the file may be far larger than what the process may hold.
    const auto piece = std::make_unique<char[]>(kBlockSize);
    std::size_t done = 0;
    while (done < in_file_) {
      const long long n = os::ReadScratchAt(file_, piece.get(), std::min(kBlockSize, in_file_ - done), done);
      if (n < 0 && errno == EINTR) continue;
      // Reading nothing before in_file_ bytes are back means the file is shorter than what was
      // written to it; errno says nothing then, so EIO stands in.
      if (n <= 0)
        return Error::Text("cannot read back the output set aside: " + std::string(std::strerror(n < 0 ? errno : EIO)));
      take(std::string_view(piece.get(), static_cast<std::size_t>(n)));
      done += static_cast<std::size_t>(n);
    }
  }
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    const bool last = i + 1 == blocks_.size();
    const auto used = last ? static_cast<std::size_t>(pptr() - pbase()) : kBlockSize;
    if (used > 0) take(std::string_view(blocks_[i], used));
  }
  return {};
}

Error BlockBuffer::WriteTo(std::ostream& out) const {
  // The Error returned covers only the reading back; a failed write shows in the state of `out`.
  return ForEachPiece(
      [&out](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
}

void BlockBuffer::NextBlock() {
  // Reserving first means push_back cannot throw once the block is mapped, which would leak it.
  blocks_.reserve(blocks_.size() + 1);
  char* block = os::MapAlignedBlock(kBlockSize);
  if (block == nullptr) throw std::bad_alloc();
  blocks_.push_back(block);
  setp(block, block + kBlockSize);
}

bool BlockBuffer::SetAside(const char* data, std::size_t count) {
  if (file_ < 0) {
    std::string dir;
    int err = 0;
    file_ = os::OpenScratchFile(dir, err);
    if (file_ < 0) {
      error_ = Error::Text("cannot set the output aside in " + dir + ": " + std::strerror(err));
      return false;
    }
  }
  while (count > 0) {
    const long long n = os::WriteScratch(file_, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = Error::Text("cannot set the output aside: " + std::string(std::strerror(n < 0 ? errno : ENOSPC)));
      return false;
    }
    data += n;
    count -= static_cast<std::size_t>(n);
    in_file_ += static_cast<std::size_t>(n);
  }
  return true;
}

bool BlockBuffer::MakeRoom() {
  if (error_) return false;
  const std::size_t held = blocks_.size() * kBlockSize;
  // With a bound of 5 MiB, blocks are added while 0, 2 and 4 MiB are held. At 6 MiB the three full
  // blocks go to the file, and from then on file_ >= 0 keeps this branch closed.
  if (blocks_.empty() || (file_ < 0 && held < hold_in_memory_)) {
    NextBlock();
    return true;
  }
  // Past the bound: every full block goes to the file, and the first is kept to be filled again
  // and emptied into the file each time it is full.
  for (char* block : blocks_) {
    if (!SetAside(block, kBlockSize)) return false;
  }
  for (std::size_t i = 1; i < blocks_.size(); ++i) os::FreeAlignedBlock(blocks_[i], kBlockSize);
  blocks_.resize(1);
  setp(blocks_[0], blocks_[0] + kBlockSize);
  return true;
}

BlockBuffer::int_type BlockBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  // Returning `c` counts as success to the stream, so a file error does not set badbit, which
  // BlockStream would throw on.
  if (pptr() == epptr() && !MakeRoom()) return c;  // dropped: the error is the owner's to report
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize BlockBuffer::xsputn(const char* data, std::streamsize count) {
  std::streamsize written = 0;
  while (written < count) {
    if (pptr() == epptr() && !MakeRoom()) return count;  // dropped, as above
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    const auto n = std::min(room, count - written);
    std::memcpy(pptr(), data + written, static_cast<std::size_t>(n));
    // pbump takes an int; `n` is at most one block, so the cast keeps its value.
    pbump(static_cast<int>(n));
    written += n;
  }
  return written;
}

}  // namespace vg::util
