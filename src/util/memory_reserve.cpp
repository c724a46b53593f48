#include "util/memory_reserve.hpp"

#include <cstdlib>
#include <new>

namespace vg::util {
namespace {

void* reserve = nullptr;

void GiveBackTheReserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);  // a later failure throws at once
  throw std::bad_alloc();
}

}  // namespace

void HoldMemoryReserve(std::size_t size) {
  reserve = std::malloc(size);
  if (reserve != nullptr) std::set_new_handler(GiveBackTheReserve);
}

}  // namespace vg::util
