/*
 * Hands names and values to the C library byte for byte, without conversion.
 */
#include "os/environment.hpp"

#include <cerrno>
#include <cstdlib>

namespace vg::os {

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from null.
  return value ? value : "";
}

int Setenv(const char* name, const char* value) { return setenv(name, value, 1) == 0 ? 0 : errno; }

}  // namespace vg::os
