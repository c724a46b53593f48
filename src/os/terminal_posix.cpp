/*
 * Asks isatty, so an invalid descriptor counts as no terminal.
 */
#include "os/terminal.hpp"

#include <unistd.h>

namespace vg::os {

bool IsTerminal(int fd) { return isatty(fd) == 1; }

}  // namespace vg::os
