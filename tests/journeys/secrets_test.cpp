// Every command with the trace on, through token refreshes: no token and no client credential
// may show up anywhere but in the host's own session file.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "journeys/journey.hpp"
#include "util/base64.hpp"

namespace vg::test::journeys {
namespace {

using nlohmann::json;

class Secrets : public Journey {
 protected:
  // The session's tokens as they stand now in `home`: whole, and the access token's signature,
  // the piece that makes it usable.
  void CollectTokens(const std::string& home) {
    const json config = ConfigOf(home);
    ASSERT_TRUE(config.is_object());
    std::string access = config.value("IAMToken", "");
    if (access.rfind("Bearer ", 0) == 0) access.erase(0, 7);
    ASSERT_FALSE(access.empty());
    secrets_.insert(access);
    secrets_.insert(access.substr(access.rfind('.') + 1));
    access_tokens_.insert(access);
    secrets_.insert(config.value("IAMRefreshToken", ""));
  }

  // Runs one command with the trace on, alternately on standard error and into the trace file;
  // every other pair of commands meets expired access tokens first, so that it refreshes.
  ProcessResult Run(const std::string& home, const std::vector<std::string>& words, const std::string& input = "",
                    int status = 0) {
    const bool to_file = step_ % 2 == 1;
    if ((step_ / 2) % 2 == 0) {
      EXPECT_EQ(sim_->Admin("POST", "/expire-tokens").status, 204);
    }
    ++step_;
    const ProcessResult r = Vg(home, words, input, {{"KAVEXCLOUD_TRACE", to_file ? trace_file_ : "true"}});
    EXPECT_EQ(r.status, status) << words.front() << "\n" << r.out << r.err;
    if (!to_file && words.front() != "help") {
      EXPECT_TRUE(Has(r.err, "REQUEST:")) << words.front() << "\n" << r.err;
    }
    CollectTokens(home);
    return r;
  }

  std::string trace_file_;
  std::set<std::string> secrets_;
  std::set<std::string> access_tokens_;
  int step_ = 0;
};

TEST_F(Secrets, NoTokenOrClientSecretLeavesTheSessionFile) {
  const std::string client_id = "journey-client";
  const std::string client_secret = "Jx7-client-secret-Q2w9";
  StartSim({"--iam-client", client_id + ":" + client_secret});
  // The host stand-in and the plug-in read the same two settings.
  env_ = {{"KAVEXCLOUD_IAM_CLIENT_ID", client_id}, {"KAVEXCLOUD_IAM_CLIENT_SECRET", client_secret}};
  secrets_ = {client_secret, util::Base64Encode(client_id + ":" + client_secret)};
  const std::string user = Login(kSimUser);
  const std::string owner = Login(kSimOwner);
  trace_file_ = dir_.Join("work/trace.log");
  CollectTokens(user);
  CollectTokens(owner);

  Run(user, {"locations"});
  Run(user, {"location", "na-south"});
  const std::string gw =
      Row(Run(user, {"gateway-create", "--name", "secret-gw", "--location", "na-south"}).out, "GatewayID");
  ASSERT_FALSE(gw.empty());
  Run(user, {"gateways"});
  Run(user, {"gateway", gw, "--output", "json"});
  Run(user, {"gateway-update", gw, "--name", "secret-gw-2"});
  const std::string own = Row(Run(user, {"connection-create", gw, "--name", "own", "--network-type", "vpc",
                                         "--network-id", VpcCrn(kSimUserAccount, "na-south", "vpc-own")})
                                  .out,
                              "Connection ID");
  std::vector<std::string> requests;
  for (const std::string name : {"approved", "rejected"}) {
    requests.push_back(Row(Run(user,
                               {"connection-create", gw, "--name", name, "--network-type", "vpc", "--network-id",
                                VpcCrn(kSimOwnerAccount, "na-south", "vpc-" + name)},
                               "y\n")
                               .out,
                           "Connection ID"));
  }
  Run(user, {"connections", gw});
  Run(user, {"connection", gw, own});
  Run(user, {"connection-update", gw, own, "--name", "own-2"});
  Run(owner, {"connection-approve", gw, requests[0]}, "y\n");
  Run(owner, {"connection-reject", gw, requests[1]});
  Run(user, {"connection", gw, "no-such-connection"}, "", 1);
  Run(user, {"connection-delete", gw, own, "-f"});
  for (const auto& id : requests) Run(user, {"connection-delete", gw, id, "-f"});
  Run(user, {"gateway-delete", gw, "-f"});
  Run(user, {"help"});

  EXPECT_GE(access_tokens_.size(), 2u + 8) << "tokens were refreshed along the way";
  secrets_.erase("");
  const std::string trace = ReadFile(trace_file_);
  EXPECT_TRUE(Has(trace, "REQUEST:") && Has(trace, "HTTP/1.1 401 Unauthorized")) << trace;

  // Every output, then every file in the test's folder: sessions, installed plug-ins, the trace
  // file, the working and temporary directories.
  std::vector<std::pair<std::string, std::string>> places = {{"the outputs", transcript_}};
  const std::set<std::string> sessions = {user + "/config.json", owner + "/config.json"};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (entry.is_regular_file() && !sessions.count(entry.path().string())) {
      places.emplace_back(entry.path().string(), ReadFile(entry.path().string()));
    }
  }
  EXPECT_TRUE(std::count_if(places.begin(), places.end(), [&](const auto& p) { return p.first == trace_file_; }));
  for (const auto& [where, text] : places) {
    for (const auto& secret : secrets_) EXPECT_FALSE(Has(text, secret)) << "'" << secret << "' in " << where;
  }
}

}  // namespace
}  // namespace vg::test::journeys
