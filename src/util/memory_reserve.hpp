// Running out of memory must end a run as a crash the run reports (status 1 and its text), not
// as an abort. Unwinding itself allocates, and some destructors cannot fail quietly (a parsed
// document's tree frees its nodes through a heap stack of its own): with nothing left, the
// second std::bad_alloc of such a destructor would terminate the process.
#pragma once

#include <cstddef>

namespace vg::util {

// Sets aside `size` bytes of address space (never touched, so they cost no memory) and installs a
// new-handler that gives them back at the first allocation that fails, which still fails with
// std::bad_alloc: the unwinding that follows, and the report of the crash, then have room.
void HoldMemoryReserve(std::size_t size);

}  // namespace vg::util
