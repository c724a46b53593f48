#include "plugin/entry.hpp"

#include <string>
#include <vector>

namespace vg::plugin {

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  (void)args;
  return 0;
}

}  // namespace vg::plugin
