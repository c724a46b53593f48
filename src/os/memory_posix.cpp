#include "os/memory.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace vg::os {

char* MapAlignedBlock(std::size_t size) {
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

void FreeAlignedBlock(char* block, std::size_t size) { munmap(block, size); }

}  // namespace vg::os
