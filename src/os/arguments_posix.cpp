/*
 * Copies main's arguments after the first; an argc of 0 gives an empty list.
 */
#include "os/arguments.hpp"

namespace vg::os {

std::vector<std::string> CommandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace vg::os
