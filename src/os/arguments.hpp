// The program's arguments as UTF-8 text.
#pragma once

#include <string>
#include <vector>

namespace vg::os {

// The arguments that follow the program's own path. `argc` and `argv` are main's; a system that
// keeps the command line in another encoding reads it from there instead.
std::vector<std::string> CommandArguments(int argc, char** argv);

}  // namespace vg::os
