// A throw-away home for the configuration tests: a fresh temporary directory, the variables
// that choose the configuration's place cleared, and helpers to read and write real files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.hpp"
#include "util/result.hpp"

namespace vg::kit::configuration::testing {

// Sets or clears environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
 public:
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    if (saved_.count(name)) return;
    const char* value = std::getenv(name.c_str());
    saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    root_ = temp_.path();
    home_ = root_ / "home";
    std::filesystem::create_directory(home_);
    for (const char* name : {"KAVEXCLOUD_HOME", "LUMORA_HOME", "KAVEXCLOUD_CONFIG_HOME"}) env_.Unset(name);
    env_.Set("HOME", home_.string());
  }
  static std::string ReadFile(const std::filesystem::path& path) { return test::ReadFile(path.string()); }
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    test::WriteFile(path.string(), text);
  }
  static unsigned Mode(const std::filesystem::path& path) {
    struct stat st {};
    if (stat(path.string().c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
  }

  // An error handler that keeps what it is given.
  auto Collect() {
    return [this](const util::Error& err) { errors_.push_back(err.text()); };
  }

  test::TempDir temp_;
  std::filesystem::path root_;
  std::filesystem::path home_;
  ScopedEnv env_;
  std::vector<std::string> errors_;
};

}  // namespace vg::kit::configuration::testing
