// A plugin context over real files in a throw-away configuration directory, with the
// variables the context reads cleared for the test.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/plugin/plugin_context.hpp"
#include "support/http_server.hpp"
#include "support/temp_dir.hpp"

namespace vg::kit::plugin::testing {

class ContextTest : public ::testing::Test {
 protected:
  // The host's main file, and (when not empty) the Cloud Foundry file, then the context.
  PluginContext& Open(const std::string& main_file, const std::string& cf_file = "") {
    test::WriteFile(MainFile(), main_file);
    if (!cf_file.empty()) {
      std::filesystem::create_directories(dir_.Join(".cf"));
      test::WriteFile(dir_.Join(".cf/config.json"), cf_file);
    }
    context_ = InitPluginContext("vg", [this](const util::Error& err) { errors_.push_back(err.text()); });
    return *context_;
  }

  std::string MainFile() const { return dir_.Join("config.json"); }

  test::TempDir dir_;
  test::ScopedEnv env_{{
      {"KAVEXCLOUD_CONFIG_HOME", dir_.path()},
      {"KAVEXCLOUD_TRACE", std::nullopt},
      {"LUMORA_TRACE", std::nullopt},
      {"KAVEXCLOUD_COLOR", std::nullopt},
      {"LUMORA_COLOR", std::nullopt},
      {"KAVEXCLOUD_CLI", std::nullopt},
      {"LUMORA_CLI", std::nullopt},
      {"KAVEXCLOUD_PLUGIN_NAMESPACE", std::nullopt},
      {"LUMORA_PLUGIN_NAMESPACE", std::nullopt},
      {"IAM_ENDPOINT", std::nullopt},
  }};
  std::unique_ptr<PluginContext> context_;
  std::vector<std::string> errors_;
};

}  // namespace vg::kit::plugin::testing
