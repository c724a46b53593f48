#include "util/block_stream.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "util/environment.hpp"

namespace vg::util {
namespace {

// A block of kBlockSize bytes at an address that is a multiple of kBlockSize, its pages not yet
// touched; nullptr when the memory cannot be had.
char* MapBlock(std::size_t size) {
  // Twice the size is reserved, and what lies outside the aligned block given back.
  void* reserved = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) return nullptr;
  auto* start = static_cast<char*>(reserved);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  char* block = start + ((size - address % size) % size);
  if (block > start) munmap(start, static_cast<std::size_t>(block - start));
  if (char* end = block + size; end < start + 2 * size) munmap(end, static_cast<std::size_t>(start + 2 * size - end));
#ifdef MADV_HUGEPAGE
  madvise(block, size, MADV_HUGEPAGE);  // only advice: without huge pages the block still works
#endif
  return block;
}

// A file only this process can reach: made without a name where the file system allows it,
// otherwise named at random and unlinked at once.
int OpenUnlinkedFile(std::string& dir, int& err) {
  dir = Getenv("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = dir + "/.vg-cli-held-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  ::unlink(name.c_str());
  return fd;
}

}  // namespace

BlockBuffer::~BlockBuffer() {
  for (char* block : blocks_) munmap(block, kBlockSize);
  if (file_ >= 0) ::close(file_);
}

std::size_t BlockBuffer::size() const {
  if (blocks_.empty()) return in_file_;
  return in_file_ + (blocks_.size() - 1) * kBlockSize + static_cast<std::size_t>(pptr() - pbase());
}

Error BlockBuffer::ForEachPiece(const std::function<void(std::string_view)>& take) const {
  if (file_ >= 0) {
    // Read back in pieces of a block: the file may be far larger than what the process may hold.
    const auto piece = std::make_unique<char[]>(kBlockSize);
    std::size_t done = 0;
    while (done < in_file_) {
      const ssize_t n = ::pread(file_, piece.get(), std::min(kBlockSize, in_file_ - done), static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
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
  return ForEachPiece(
      [&out](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
}

void BlockBuffer::NextBlock() {
  blocks_.reserve(blocks_.size() + 1);
  char* block = MapBlock(kBlockSize);
  if (block == nullptr) throw std::bad_alloc();
  blocks_.push_back(block);
  setp(block, block + kBlockSize);
}

bool BlockBuffer::SetAside(const char* data, std::size_t count) {
  if (file_ < 0) {
    std::string dir;
    int err = 0;
    file_ = OpenUnlinkedFile(dir, err);
    if (file_ < 0) {
      error_ = Error::Text("cannot set the output aside in " + dir + ": " + std::strerror(err));
      return false;
    }
  }
  while (count > 0) {
    const ssize_t n = ::write(file_, data, count);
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
  if (blocks_.empty() || (file_ < 0 && held < hold_in_memory_)) {
    NextBlock();
    return true;
  }
  // Past the bound: every full block goes to the file, and the first is kept to be filled again
  // and emptied into the file each time it is full.
  for (char* block : blocks_) {
    if (!SetAside(block, kBlockSize)) return false;
  }
  for (std::size_t i = 1; i < blocks_.size(); ++i) munmap(blocks_[i], kBlockSize);
  blocks_.resize(1);
  setp(blocks_[0], blocks_[0] + kBlockSize);
  return true;
}

BlockBuffer::int_type BlockBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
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
    pbump(static_cast<int>(n));
    written += n;
  }
  return written;
}

}  // namespace vg::util
