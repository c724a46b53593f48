// Journeys of a user across real processes: the service simulator, the host stand-in that logs
// sessions in and starts the plug-in, and the plug-in itself, over HTTPS with the test CA.
#pragma once

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/sim_process.hpp"
#include "support/temp_dir.hpp"

namespace vg::test::journeys {

using Env = std::map<std::string, std::optional<std::string>>;

class Journey : public ::testing::Test {
 protected:
  // Starts vg-sim on free HTTPS and HTTP ports with `options` added.
  void StartSim(const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"--https-port", "0", "--http-port", "0"};
    args.insert(args.end(), options.begin(), options.end());
    sim_ = std::make_unique<SimProcess>(args);
    ASSERT_TRUE(sim_->ready()) << "vg-sim did not start: " << SimPath();
  }

  // Logs `email` in with the host into a configuration directory of its own and installs the
  // plug-in there. Returns the directory.
  std::string Login(const std::string& email = kSimUser) {
    const std::string home = dir_.Join(email.substr(0, email.find('@')));
    const ProcessResult login = Host(home, {"login", "--endpoint", sim_->https_url(), "-u", email});
    EXPECT_EQ(login.status, 0) << login.out << login.err;
    const ProcessResult install = Host(home, {"plugin", "install", VgCliPath()});
    EXPECT_EQ(install.status, 0) << install.out << install.err;
    return home;
  }

  // `kavexcloud WORDS...` with the session in `home`, run from a working directory inside the
  // test's folder; `more` is added to the environment.
  ProcessResult Host(const std::string& home, std::vector<std::string> words, const std::string& input = "",
                     const Env& more = {}) {
    words.insert(words.begin(), HostPath());
    Env env = {
        {"KAVEXCLOUD_CONFIG_HOME", home},
        {"HOME", dir_.Join("home")},
        {"TMPDIR", dir_.Join("tmp")},
        {"SSL_CERT_FILE", SimCaFile()},
        {"KAVEXCLOUD_VG_API_ENDPOINT", sim_->https_url()},
        {"KAVEXCLOUD_COLOR", "false"},
        {"LANG", "C"},
        {"TZ", "UTC"},
        {"VG_TEST_RETRY_WAIT_SCALE", "0.001"},
    };
    for (const auto& [k, v] : env_) env[k] = v;
    for (const auto& [k, v] : more) env[k] = v;
    ProcessOptions options = WithEnv(std::move(env), input);
    options.workdir = dir_.Join("work");
    for (const char* sub : {"home", "tmp", "work"}) mkdir(dir_.Join(sub).c_str(), 0700);
    ProcessResult r = RunProcess(words, options);
    transcript_ += r.out + r.err;
    return r;
  }
  // `kavexcloud vg WORDS...`.
  ProcessResult Vg(const std::string& home, std::vector<std::string> words, const std::string& input = "",
                   const Env& more = {}) {
    words.insert(words.begin(), "vg");
    return Host(home, std::move(words), input, more);
  }

  // The host's config.json in `home`.
  static nlohmann::json ConfigOf(const std::string& home) {
    return nlohmann::json::parse(ReadFile(home + "/config.json"), nullptr, false);
  }

  TempDir dir_;
  std::unique_ptr<SimProcess> sim_;
  // Set for every run on top of the defaults.
  Env env_;
  // Every output of every run so far, standard output and error.
  std::string transcript_;
};

// The values of every two-column table row whose label is `label` ("GatewayID   abc   "), in
// order.
inline std::vector<std::string> Rows(const std::string& out, const std::string& label) {
  std::vector<std::string> values;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind(label + "  ", 0) != 0) continue;
    const std::size_t from = line.find_first_not_of(' ', label.size());
    if (from == std::string::npos) continue;
    values.push_back(line.substr(from, line.find_last_not_of(' ') + 1 - from));
  }
  return values;
}
// The value of the first such row; empty when there is none.
inline std::string Row(const std::string& out, const std::string& label) {
  const auto values = Rows(out, label);
  return values.empty() ? "" : values.front();
}
// The JSON document that ends the output: a confirmation question may come before it.
inline nlohmann::json JsonOf(const std::string& out) {
  for (std::size_t pos = 0; pos < out.size(); pos = out.find('\n', pos) + 1) {
    if (out[pos] == '{' || out[pos] == '[') return nlohmann::json::parse(out.substr(pos), nullptr, false);
    if (out.find('\n', pos) == std::string::npos) break;
  }
  return nlohmann::json::value_t::discarded;
}
// Whether `text` contains `part`.
inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace vg::test::journeys
