#pragma once

namespace vg::plugin {

// The process entry: drops the executable's path and starts the plug-in with the rest.
int Main(int argc, char** argv);

}  // namespace vg::plugin
