// The host's own commands. Each returns the process's exit status and writes to the streams it
// is given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vg::tools::host {

int Login(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Logout(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Config(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Plugin(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Help(std::ostream& out);
// `COMMAND --help` (or -h) of a command of the host's own: prints its usage and says true.
bool CommandHelp(const std::string& command, const std::vector<std::string>& words, std::ostream& out);

}  // namespace vg::tools::host
