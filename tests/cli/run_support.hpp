// Runs an application in-process with both output streams captured.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/app.hpp"
#include "cli/exit_error.hpp"
#include "cli/help.hpp"

namespace vg::cli::test {

struct RunOutcome {
  util::Error err;
  std::optional<int> status;  // set when the run ends the process
  std::string out;
  std::string errOut;
};

inline RunOutcome RunCaptured(App& app, const std::vector<std::string>& args) {
  std::ostringstream out, errOut;
  app.Writer = &out;
  app.ErrWriter = &errOut;
  RunOutcome r;
  r.err = app.Run(args);
  r.status = ExitStatusOf(r.err);
  r.out = out.str();
  r.errOut = errOut.str();
  return r;
}

// Restores the process-wide help settings when a test ends.
class HelpSettingsGuard {
 public:
  HelpSettingsGuard() : saved_(CurrentHelp()) {}
  ~HelpSettingsGuard() { SetHelp(saved_); }

 private:
  HelpSettings saved_;
};

}  // namespace vg::cli::test
