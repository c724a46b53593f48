// Large blocks of memory straight from the system.
#pragma once

#include <cstddef>

namespace vg::os {

// A block of `size` bytes at an address that is a multiple of `size` (a power of two), its pages
// not yet touched; nullptr when the memory cannot be had. Given back with FreeAlignedBlock.
char* MapAlignedBlock(std::size_t size);
void FreeAlignedBlock(char* block, std::size_t size);

}  // namespace vg::os
