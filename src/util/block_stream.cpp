#include "util/block_stream.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "os/memory.hpp"

namespace vg::util {

std::size_t BlockBuffer::size() const {
  if (blocks_.empty()) return 0;
  return (blocks_.size() - 1) * kBlockSize + static_cast<std::size_t>(pptr() - pbase());
}

void BlockBuffer::WriteTo(std::ostream& out) const {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    const bool last = i + 1 == blocks_.size();
    const auto used = last ? static_cast<std::size_t>(pptr() - pbase()) : kBlockSize;
    out.write(blocks_[i], static_cast<std::streamsize>(used));
  }
}

BlockBuffer::~BlockBuffer() {
  for (char* block : blocks_) os::FreeAlignedBlock(block, kBlockSize);
}

void BlockBuffer::NextBlock() {
  blocks_.reserve(blocks_.size() + 1);
  char* block = os::MapAlignedBlock(kBlockSize);
  if (block == nullptr) throw std::bad_alloc();
  blocks_.push_back(block);
  setp(block, block + kBlockSize);
}

BlockBuffer::int_type BlockBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (pptr() == epptr()) NextBlock();
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize BlockBuffer::xsputn(const char* data, std::streamsize count) {
  std::streamsize written = 0;
  while (written < count) {
    if (pptr() == epptr()) NextBlock();
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    const auto n = std::min(room, count - written);
    std::memcpy(pptr(), data + written, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    written += n;
  }
  return written;
}

}  // namespace vg::util
