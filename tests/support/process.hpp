// Runs a program as a child process with a controlled environment and standard input, and
// captures both output streams and the exit status.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vg::test {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

struct ProcessOptions {
  // Variables set for the child on top of the clean base environment (PATH, HOME, TZ and LANG
  // of this process only); an empty optional removes a variable.
  std::map<std::string, std::optional<std::string>> env;
  std::string input;         // written to the child's standard input, which is then closed
  std::string workdir;       // empty: this process's
  bool inherit_env = false;  // start from this process's whole environment instead

  // How the child's descriptors are laid before it starts, for runs whose output cannot be
  // written or whose standard descriptors are missing.
  std::string stdout_file;                     // non-empty: standard output opened from this path for writing
  bool stdout_reader_gone = false;             // standard output a pipe whose reading end is already closed
  bool stdout_nonblocking = false;             // standard output a non-blocking pipe
  std::vector<int> closed;                     // descriptors closed in the child (0, 1, 2)
  std::optional<bool> sigpipe_ignored;         // the child's SIGPIPE disposition; unset: inherited
  std::optional<unsigned long> address_space;  // RLIMIT_AS of the child, in bytes
};

// Options with the given variables and standard input.
ProcessOptions WithEnv(std::map<std::string, std::optional<std::string>> env, std::string input = "");

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The vg-cli binary under test (VG_CLI_BIN).
std::string VgCliPath();

// Runs vg-cli with the given words.
ProcessResult RunVgCli(const std::vector<std::string>& args, const ProcessOptions& options = {});

}  // namespace vg::test
