// Runs vg-sim as a child process on free ports and talks to it over real sockets.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

namespace vg::test::tools {

// Where vg-sim and kavexcloud were built (VG_TOOLS_DIR overrides it).
inline std::string ToolsDir() {
  const char* dir = std::getenv("VG_TOOLS_DIR");
  return dir && *dir ? dir : VG_TOOLS_BIN_DIR;
}
inline std::string SimPath() { return ToolsDir() + "/vg-sim"; }
inline std::string HostPath() { return ToolsDir() + "/kavexcloud"; }
inline std::string CaFile() { return VG_SIM_CERT_DIR "/ca.pem"; }

inline constexpr const char* kVersion = "2020-03-31";
inline constexpr const char* kUser = "user@example.com";
inline constexpr const char* kOwner = "owner@example.com";
inline constexpr const char* kUserAccount = "8d1f6a27c5e34b0f9a2b7c4d6e8f0a13";
inline constexpr const char* kOwnerAccount = "5c7e9a1b3d5f4e6a8b0c2d4e6f8a0b1c";

// One running simulator. Its standard input is a pipe held by this process, and the simulator
// runs with --exit-on-stdin-eof, so it never outlives the test program.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args = {"--http-port", "0", "--https-port", "0"}) {
    args.insert(args.begin(), SimPath());
    args.push_back("--exit-on-stdin-eof");
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    // The simulator prints its ports and then "ready"; an early exit ends the output instead.
    std::string text;
    char c;
    while (read(out[0], &c, 1) == 1) {
      text += c;
      if (text.size() >= 6 && text.compare(text.size() - 6, 6, "ready\n") == 0) break;
    }
    close(out[0]);
    for (std::size_t pos = 0; pos < text.size();) {
      const auto end = text.find('\n', pos);
      const std::string line = text.substr(pos, end - pos);
      const auto eq = line.find('=');
      if (eq != std::string::npos) ports_[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
      pos = end == std::string::npos ? text.size() : end + 1;
    }
  }
  ~SimProcess() { Stop(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool ready() const { return !ports_.empty(); }
  int port(const std::string& scheme) const { return ports_.count(scheme) ? ports_.at(scheme) : 0; }
  int http_port() const { return port("http"); }
  int https_port() const { return port("https"); }
  std::string https_url() const { return "https://127.0.0.1:" + std::to_string(https_port()); }

  // Stops the simulator (it saves its state) and returns its exit status.
  int Stop() {
    if (pid_ <= 0) return status_;
    close(stdin_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int status_ = -1;
  std::map<std::string, int> ports_;
};

struct Reply {
  int status = 0;
  nlohmann::json body;  // null when the body is empty or not JSON
  std::string raw;
};

inline Reply ToReply(const httplib::Result& res) {
  Reply r;
  if (!res) return r;
  r.status = res->status;
  r.raw = res->body;
  if (!res->body.empty()) r.body = nlohmann::json::parse(res->body, nullptr, false);
  if (r.body.is_discarded()) r.body = nullptr;
  return r;
}

// A client of the simulator's plain HTTP listener, acting for one user.
class Api {
 public:
  Api(const SimProcess& sim, const std::string& email = kUser) : client_("127.0.0.1", sim.http_port()) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    if (!email.empty()) Login(email);
  }

  Reply Token(const std::string& form) {
    return ToReply(client_.Post("/identity/token", {{"Authorization", "Basic a3g6a3g="}}, form,
                                "application/x-www-form-urlencoded"));
  }
  void Login(const std::string& email) {
    const Reply r = Token("grant_type=password&username=" + email + "&response_type=cloud_iam");
    ASSERT_EQ(r.status, 200) << r.raw;
    access_ = r.body["access_token"];
    refresh_ = r.body["refresh_token"];
  }

  // A service call under /v1 with the version parameter and the bearer token.
  Reply Call(const std::string& method, const std::string& path, const std::string& query = "",
             const std::optional<nlohmann::json>& body = std::nullopt) {
    std::string target = "/v1" + path + "?version=" + kVersion + (query.empty() ? "" : "&" + query);
    return Raw(method, target, body ? body->dump() : "");
  }
  Reply Raw(const std::string& method, const std::string& target, const std::string& body = "") {
    httplib::Headers headers;
    if (!access_.empty()) headers.emplace("Authorization", "Bearer " + access_);
    if (method == "GET") return ToReply(client_.Get(target, headers));
    if (method == "DELETE") return ToReply(client_.Delete(target, headers));
    if (method == "PATCH") return ToReply(client_.Patch(target, headers, body, "application/json"));
    return ToReply(client_.Post(target, headers, body, "application/json"));
  }
  Reply Get(const std::string& path, const std::string& query = "") { return Call("GET", path, query); }
  Reply Post(const std::string& path, const nlohmann::json& body) { return Call("POST", path, "", body); }
  Reply Patch(const std::string& path, const nlohmann::json& body) { return Call("PATCH", path, "", body); }
  Reply Delete(const std::string& path) { return Call("DELETE", path); }

  // An admin call under /__sim.
  Reply Admin(const std::string& method, const std::string& path, const std::string& body = "") {
    if (method == "GET") return ToReply(client_.Get("/__sim" + path));
    if (method == "DELETE") return ToReply(client_.Delete("/__sim" + path));
    return ToReply(client_.Post("/__sim" + path, body, "application/json"));
  }

  std::string CreateGateway(const std::string& name, const std::string& location = "na-south", bool global = false) {
    const Reply r = Post("/velora_gateways", {{"name", name}, {"location", location}, {"global", global}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body.value("id", "");
  }

  std::string access_;
  std::string refresh_;

 private:
  httplib::Client client_;
};

// A VPC network's CRN in `region` owned by `account`.
inline std::string VpcCrn(const std::string& account, const std::string& region = "na-south",
                          const std::string& id = "vpc-1") {
  return "crn:v1:lumora:public:is:" + region + ":a/" + account + "::vpc:" + id;
}

}  // namespace vg::test::tools
