// Runs of the real binary in a logged-in session against a fake service on 127.0.0.1.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/http_server.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/temp_dir.hpp"

namespace vg::test {

class ServiceRun : public ::testing::Test {
 protected:
  void SetUp() override { WriteConfig(dir_.path(), SessionConfig()); }

  // The session's configuration with `changes` merged over it.
  void Configure(const nlohmann::ordered_json& changes) { WriteConfig(dir_.path(), SessionConfig(changes)); }

  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "",
                    std::map<std::string, std::optional<std::string>> env = {}) {
    env["KAVEXCLOUD_VG_API_ENDPOINT"] = server_.URL();
    return RunVgCli(args, SessionEnv(dir_.path(), std::move(env), input));
  }

  // The progress line's tail for the session's account and user.
  static std::string Session() { return " under account Test Account as user user@example.com...\n"; }

  TempDir dir_;
  HttpServer server_;
};

}  // namespace vg::test
