/*
 * Checks the simulator as a program: its options, exit statuses, ports, files and admin endpoints.
 * A SimProcess stands for a running instance that Api or a TLS client talks to, while RunProcess
 * is used for starts that must end by themselves and gives their status and error output. Files
 * that a test inspects or hands to a second process live in a TempDir, which is declared first so
 * that it is destroyed after the process object.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "sim_fixture.hpp"

namespace vg::test::tools {
namespace {

TEST(SimProcess, StateFileKeepsGatewaysAndSessionsAcrossARestart) {
  TempDir dir;
  const std::string state = dir.Join("state.json");
  std::string gw, access, refresh;
  {
    SimProcess sim({"--http-port", "0", "--state", state});
    ASSERT_TRUE(sim.ready());
    Api api(sim);
    gw = api.CreateGateway("kept");
    access = api.access_;
    refresh = api.refresh_;
    // The first process must be gone before its file is examined and handed to the second one.
    EXPECT_EQ(sim.Stop(), 0);
  }
  struct stat st {};
  ASSERT_EQ(stat(state.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadFile(state).find(refresh), std::string::npos) << "refresh tokens are stored as digests only";

  // Asking for five seeded gateways makes the count below meaningful: a total of 1 can only be the
  // stored one.
  SimProcess again({"--http-port", "0", "--state", state, "--seed-gateways", "5"});
  Api api(again, "");
  api.access_ = access;
  const Reply list = api.Get("/velora_gateways");
  ASSERT_EQ(list.status, 200) << "the old token is still valid: " << list.raw;
  EXPECT_EQ(list.body["total_count"], 1) << "no seeding over stored state";
  EXPECT_EQ(list.body["velora_gateways"][0]["id"], gw);
  EXPECT_EQ(api.Token("grant_type=refresh_token&refresh_token=" + refresh).status, 200);
}

TEST(SimProcess, AnUnreadableStateFileStopsTheStartInsteadOfBeingOverwritten) {
  TempDir dir;
  const std::string state = dir.Join("state.json");
  WriteFile(state, "not json");
  const ProcessResult r = RunProcess({SimPath(), "--http-port", "0", "--state", state});
  // Status 1 means the start failed; a bad command line gives 2, as the last test shows.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("state file"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(state), "not json");
}

TEST(SimProcess, CountsConnectionsAndTlsHandshakesAndKeepsConnectionsAlive) {
  SimProcess sim;
  Api api(sim);
  ASSERT_EQ(api.Admin("DELETE", "/stats").status, 204);
  for (int round = 0; round < 2; ++round) {
    // A new client each round opens one connection and does one handshake, and its three requests
    // share them. Two rounds give 2 and 2; without keep-alive the six requests would need 6.
    httplib::SSLClient tls("127.0.0.1", sim.https_port());
    tls.set_ca_cert_path(SimCaFile());
    tls.enable_server_certificate_verification(true);
    tls.set_keep_alive(true);
    const httplib::Headers auth = {{"Authorization", "Bearer " + api.access_}};
    for (int i = 0; i < 3; ++i) {
      const auto res = tls.Get(std::string("/v1/locations?version=") + kVersion, auth);
      ASSERT_TRUE(res) << httplib::to_string(res.error());
      EXPECT_EQ(res->status, 200);
    }
  }
  const Reply stats = api.Admin("GET", "/stats");
  ASSERT_EQ(stats.status, 200);
  EXPECT_EQ(stats.body["https"]["port"], sim.https_port());
  EXPECT_EQ(stats.body["https"]["connections_accepted"], 2) << "three requests on each kept-alive connection";
  EXPECT_EQ(stats.body["https"]["tls_handshakes"], 2);
  EXPECT_EQ(stats.body["http"]["connections_accepted"], 0) << "the admin client's connection predates the reset";
}

TEST(SimProcess, CertificateVerifiesForLoopbackNames) {
  SimProcess sim({"--https-port", "0"});
  // An IP address and a DNS name are matched against different kinds of entries in a certificate,
  // so both are tried.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    httplib::SSLClient tls(host, sim.https_port());
    tls.set_ca_cert_path(SimCaFile());
    tls.enable_server_certificate_verification(true);
    const auto res = tls.Get("/v1/locations");
    ASSERT_TRUE(res) << host << ": " << httplib::to_string(res.error());
    // No token is sent, so 401 is the expected answer: it shows that the handshake passed and the
    // service replied.
    EXPECT_EQ(res->status, 401);
  }
}

TEST(SimProcess, ArmedFaultsAnswerInsteadOfTheServiceAndTheLogRecordsRequests) {
  SimProcess sim;
  Api api(sim);
  // The path carries the /v1 that api.Get puts before its argument, but not the version query, so
  // a fault matches without regard to the query.
  ASSERT_EQ(api.Admin("POST", "/faults",
                      R"({"method":"GET","path":"/v1/velora_gateways","status":502,"body":"<html>bad gateway</html>",)"
                      R"("content_type":"text/html"})")
                .status,
            204);
  const Reply faulted = api.Get("/velora_gateways");
  EXPECT_EQ(faulted.status, 502);
  EXPECT_EQ(faulted.raw, "<html>bad gateway</html>");
  EXPECT_EQ(api.Get("/velora_gateways").status, 200) << "the fault answered once";

  ASSERT_EQ(api.Admin("POST", "/faults", R"({"path":"/v1/locations","status":404})").status, 204);
  const Reply empty = api.Get("/locations");
  EXPECT_EQ(empty.status, 404);
  EXPECT_TRUE(empty.raw.empty()) << "an armed empty body stays empty";
  // A fault may leave out method and body, as the one above does, but not the path.
  EXPECT_EQ(api.Admin("POST", "/faults", R"({"status":500})").status, 400);

  const Reply log = api.Admin("GET", "/requests");
  ASSERT_TRUE(log.body.is_array());
  // The refused admin call came after the GET, yet the GET is the last entry: admin requests are
  // not recorded here.
  const auto& last = log.body.back();
  EXPECT_EQ(last["method"], "GET");
  EXPECT_EQ(last["target"], std::string("/v1/locations?version=") + kVersion);
  EXPECT_EQ(last["status"], 404);
  EXPECT_EQ(last["headers"]["Authorization"][0], "Bearer [hidden]");
  EXPECT_TRUE(last["token_seq"].is_number_integer());
}

TEST(SimProcess, SeedsGatewaysWithConnectionsAndWritesThePortFile) {
  TempDir dir;
  // Three gateways on pages of two leave one for a second page, so next must be present while
  // total_count still counts all three.
  SimProcess sim({"--http-port", "0", "--port-file", dir.Join("ports"), "--seed-gateways", "3", "--seed-connections",
                  "2", "--page-size", "2"});
  EXPECT_EQ(ReadFile(dir.Join("ports")), "http=" + std::to_string(sim.http_port()) + "\n");
  Api api(sim);
  const Reply page = api.Get("/velora_gateways");
  EXPECT_EQ(page.body["total_count"], 3);
  EXPECT_EQ(page.body["limit"], 2);
  EXPECT_TRUE(page.body.contains("next"));
  const std::string gw = page.body["velora_gateways"][0]["id"];
  EXPECT_EQ(api.Get("/velora_gateways/" + gw + "/connections").body["total_count"], 2);
}

TEST(SimProcess, CommandLine) {
  EXPECT_EQ(RunProcess({SimPath(), "--help"}).status, 0);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--nope"}, {"--page-size", "0"}, {"--https-port"}, {"--user", "nobody"}, {"--log=yes"}}) {
    std::vector<std::string> argv{SimPath()};
    argv.insert(argv.end(), bad.begin(), bad.end());
    const ProcessResult r = RunProcess(argv);
    EXPECT_EQ(r.status, 2) << bad[0];
    EXPECT_NE(r.err.find("vg-sim: "), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace vg::test::tools
