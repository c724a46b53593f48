// kavexcloud: a minimal stand-in for the host command-line tool. It logs a session in against
// the identity service, installs plug-ins after checking their handshake, and runs them.
#include <iostream>
#include <string>
#include <vector>

#include "host/commands.hpp"
#include "host/plugin_runner.hpp"

namespace host = vg::tools::host;

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Comes first because the code below needs args[0] to exist.
  if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") return host::Help(std::cout);
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "version" || command == "--version") {
    std::cout << host::kHostName << " version " << host::kHostVersion[0] << "." << host::kHostVersion[1] << "."
              << host::kHostVersion[2] << "\n";
    return 0;
  }
  // Asked before the dispatch, so "login --help" prints usage and starts no login. For a plug-in's
  // namespace it says false, and the flag travels on in `rest`.
  if (host::CommandHelp(command, rest, std::cout)) return 0;
  if (command == "login") return host::Login(rest, std::cout, std::cerr);
  if (command == "logout") return host::Logout(rest, std::cout, std::cerr);
  if (command == "config") return host::Config(rest, std::cout, std::cerr);
  if (command == "plugin") return host::Plugin(rest, std::cout, std::cerr);

  // Any word that is not a built-in command is taken as a namespace, so built-in names win over a
  // plug-in's.
  auto plugin = host::FindPluginFor(command);
  if (!plugin) {
    std::cerr << "FAILED\n" << plugin.error().text() << "\n\n";
    return 1;
  }
  // exec replaces the process image, and output still buffered in it would be lost.
  std::cout.flush();
  // Coming back at all means the start failed; otherwise the plug-in's exit status is the
  // process's.
  const auto err = host::RunPlugin(plugin->second, command, rest);
  std::cerr << "FAILED\n" << err.text() << "\n\n";
  return 1;
}
