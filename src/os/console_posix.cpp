#include "os/console.hpp"

namespace vg::os {

// Every terminal here interprets the escape sequences itself.
std::unique_ptr<AttributeConsole> OpenAttributeConsole(int) { return nullptr; }

}  // namespace vg::os
