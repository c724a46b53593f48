// Runs of the real binary in a logged-in session whose bearer token the service refuses once,
// so that the run refreshes it at a fake identity service and writes the new pair back.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/service_run.hpp"

namespace vg::test {

class FaultRun : public ServiceRun {
 protected:
  // The refreshed pair the identity service hands out.
  const std::string new_token_ = MakeAccessToken("renewed@example.com");
  const std::string new_refresh_ = "refresh-2";

  // The service answers 401 to anything but the refreshed token and an empty page to that;
  // the identity service answers with the new pair.
  void ExpireTheToken() {
    server_.SetHandler([this](const RecordedRequest& r) {
      if (r.Header("Authorization") != "Bearer " + new_token_) return Reply::Json(401, "{}");
      return Reply::Json(200, R"({"limit":50,"velora_gateways":[]})");
    });
    iam_.SetHandler([this](const RecordedRequest&) { return IdentityAnswer(new_token_, new_refresh_); });
  }

  static Reply IdentityAnswer(const std::string& access, const std::string& refresh) {
    nlohmann::ordered_json answer = {
        {"access_token", access}, {"refresh_token", refresh}, {"token_type", "Bearer"}, {"expiration", 1700000000}};
    return Reply::Json(200, answer.dump());
  }

  // The run's environment: the fake service and the fake identity service.
  ProcessOptions Env(std::map<std::string, std::optional<std::string>> more = {}) {
    more["KAVEXCLOUD_VG_API_ENDPOINT"] = server_.URL();
    more["IAM_ENDPOINT"] = iam_.URL();
    return SessionEnv(dir_.path(), std::move(more));
  }

  ProcessResult RunRefreshing(const std::vector<std::string>& args,
                              std::map<std::string, std::optional<std::string>> more = {}) {
    return RunVgCli(args, Env(std::move(more)));
  }

  std::string ConfigPath() const { return dir_.Join("config.json"); }

  // Writes the host file as the host leaves it: owner-only.
  void WriteHostFile(const std::string& content) {
    WriteFile(ConfigPath(), content);
    chmod(ConfigPath().c_str(), 0600);
  }

  // The names in the configuration directory besides config.json itself.
  std::vector<std::string> OtherEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "config.json") names.push_back(name);
    }
    return names;
  }

  static unsigned Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  HttpServer iam_;
};

// Permission bits do not bind the superuser; tests that rely on them say so when they skip.
#define SKIP_WHEN_PERMISSIONS_DO_NOT_BIND()                                                           \
  if (geteuid() == 0)                                                                                 \
  GTEST_SKIP() << "running as root (euid 0): file permissions do not bind, so the file or directory " \
                  "stays readable and writable"

}  // namespace vg::test
