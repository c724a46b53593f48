#include "os/process_limits.hpp"

#include <sys/resource.h>

namespace vg::os {

// The hard limit goes too, so nothing later in the process can raise it again.
void DisableCoreDumps() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace vg::os
