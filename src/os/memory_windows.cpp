#include "os/memory.hpp"

#include <malloc.h>

namespace vg::os {

// Memory this large comes straight from the system's page allocator, its pages untouched.
char* MapAlignedBlock(std::size_t size) { return static_cast<char*>(_aligned_malloc(size, size)); }

void FreeAlignedBlock(char* block, std::size_t) { _aligned_free(block); }

}  // namespace vg::os
