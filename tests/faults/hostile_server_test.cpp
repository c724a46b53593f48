// Servers that misbehave, met by the real binary: every answer ends the run with a clean
// error or a clean value, never a crash or a hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "faults/fault_run.hpp"

namespace vg::test {
namespace {

// Accepts connections (the kernel completes them from the backlog) and never reads or answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 16) != 0) {
      ADD_FAILURE() << "silent server could not listen";
      return;
    }
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string NestedObjects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"href":)";
  return s + "1" + std::string(depth, '}');
}

class HostileServer : public FaultRun {
 protected:
  // The list command's failure: the progress line and the error on standard output, the
  // summary on standard error.
  void ExpectListFailure(const ProcessResult& r, const std::string& text, const std::string& why) {
    EXPECT_EQ(r.status, 1) << why << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "Listing gateways" + Session() + "FAILED\n" + text + "\n\n") << why;
    EXPECT_EQ(r.err, "FAILED\nFailed to list gateways.\n\n") << why;
  }
};

TEST_F(HostileServer, BodiesThatCannotBeReadGiveTheReadersError) {
  const std::string unmarshal = "json: cannot unmarshal number ";
  const struct {
    std::string body;
    std::string text;
  } cases[] = {
      {R"({"limit":50,"velora_gateways":)" + Nested(100000) + "}", "invalid JSON: nested deeper than 512 levels"},
      {R"({"limit":50,"velora_gateways":[],"next":)" + NestedObjects(100000) + "}",
       "invalid JSON: nested deeper than 512 levels"},
      {R"({"limit":50,"total_count":1e300,"velora_gateways":[]})",
       unmarshal + R"(1e+300 into member "total_count" of type int64)"},
      {R"({"limit":-1e300,"velora_gateways":[]})", unmarshal + R"(-1e+300 into member "limit" of type int64)"},
      {R"({"limit":1.5,"velora_gateways":[]})", unmarshal + R"(1.5 into member "limit" of type int64)"},
      {R"({"limit":50,"total_count":9223372036854775808,"velora_gateways":[]})",
       unmarshal + R"(9223372036854775808 into member "total_count" of type int64)"},
      {R"({"limit":1e400})", "invalid JSON: number overflow parsing '1e400'"},
  };
  for (const auto& c : cases) {
    server_.Enqueue(Reply::Json(200, c.body));
    ExpectListFailure(Run({"gateways"}), c.text, c.body.substr(0, 60));
  }
}

TEST_F(HostileServer, BytesThatAreNotUtf8AreShownAsReplacementCharacters) {
  const std::string page = "{\"limit\":50,\"velora_gateways\":[{\"id\":\"gw\xff\",\"name\":\"a\xc3\",\"status\":\"up\xed\xa0\x80\"}]}";
  server_.Enqueue(Reply::Json(200, page));
  const auto table = Run({"gateways"});
  ASSERT_EQ(table.status, 0) << table.out << table.err;
  EXPECT_NE(table.out.find("GatewayID           gw\uFFFD   \n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("Name                a\uFFFD   \n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("Status              up\uFFFD\uFFFD\uFFFD   \n"), std::string::npos) << table.out;

  server_.Enqueue(Reply::Json(200, page));
  const auto json = Run({"gateways", "--output", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);  // throws on output that is not UTF-8
  EXPECT_EQ(doc[0]["id"], "gw\uFFFD");

  server_.Enqueue(
      Reply::Json(404, "{\"errors\":[{\"code\":\"not\xfe\",\"message\":\"gone\xff\"}],\"trace\":\"t\xc0\"}"));
  const auto failed = Run({"gateway", "gw-1"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "Listing gateway for GatewayID: gw-1" + Session() +
                            "FAILED\nError code: not\uFFFD\nError message: gone\uFFFD\nTrace ID: t\uFFFD\n\n\n");
}

TEST_F(HostileServer, LoneSurrogateEscapesAreShownAsReplacementCharacters) {
  const std::string page =
      R"({"limit":50,"velora_gateways":[{"id":"g1","name":"odd \ud800 name"},{"id":"g2","name":"\udc00\ud83d\ude00"}]})";
  server_.Enqueue(Reply::Json(200, page));
  const auto table = Run({"gateways"});
  ASSERT_EQ(table.status, 0) << table.out << table.err;
  EXPECT_NE(table.out.find("Name                odd \uFFFD name   \n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("Name                \uFFFD\U0001F600   \n"), std::string::npos) << table.out;

  server_.Enqueue(Reply::Json(200, page));
  const auto json = Run({"gateways", "--output", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc[0]["name"], "odd \uFFFD name");
  EXPECT_EQ(doc[1]["name"], "\uFFFD\U0001F600");

  server_.Enqueue(Reply::Json(404, R"({"errors":[{"code":"gone","message":"no \udfff here"}],"trace":"t"})"));
  const auto failed = Run({"gateway", "g1"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "Listing gateway for GatewayID: g1" + Session() +
                            "FAILED\nError code: gone\nError message: no \uFFFD here\nTrace ID: t\n\n\n");
}

TEST_F(HostileServer, TextAfterTheDocumentFailsItWhateverTheBytes) {
  const std::string page = R"({"limit":50,"velora_gateways":[{"id":"g1"}]})";
  const struct {
    std::string tail, text;
  } cases[] = {
      {" junk", "invalid JSON: parse error at line 1, column 46: syntax error while parsing value - invalid literal; "
                "last read: '\"g1\"}]} j'; expected end of input"},
      {std::string("\0junk", 5),
       "invalid JSON: parse error at line 1, column 45: syntax error while parsing value - unexpected NUL byte; "
       "expected end of input"},
      {std::string("\n\0", 2),
       "invalid JSON: parse error at line 2, column 1: syntax error while parsing value - unexpected NUL byte; "
       "expected end of input"},
  };
  for (const auto& c : cases) {
    server_.Enqueue(Reply::Json(200, page + c.tail));
    ExpectListFailure(Run({"gateways"}), c.text, c.tail);
  }
}

TEST_F(HostileServer, ErrorBodyNestedTooDeepIsAnUnreadableError) {
  server_.Enqueue(Reply::Json(404, R"({"errors":)" + Nested(100000) + "}"));
  const auto r = Run({"gateway", "gw-1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Listing gateway for GatewayID: gw-1" + Session() +
                       "FAILED\ninvalid JSON: nested deeper than 512 levels\n\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(HostileServer, ConnectionClosedInTheMiddleOfTheBody) {
  RawHttpServer raw;
  raw.Enqueue("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n"
              R"({"limit":50,"velora_gateways":[{"id":"gw-1",)");
  const auto r = RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", raw.URL()}}));
  ExpectListFailure(r,
                    "Get \"" + raw.URL("/v1/velora_gateways?limit=50&version=2020-03-31") +
                        "\": transfer closed with 456 bytes remaining to read",
                    "closed mid-body");
}

TEST_F(HostileServer, ServerThatNeverAnswersIsGivenUpOn) {
  SilentServer silent;
  const std::string url = silent.URL() + "/v1/velora_gateways?limit=50&version=2020-03-31";
  // The session's overall limit, when there is one, bounds the exchange.
  ExpectListFailure(RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", silent.URL()},
                                                                    {"KAVEXCLOUD_HTTP_TIMEOUT", "1"}})),
                    "Timed out trying to connect to Kavex Cloud Velora services.", "overall limit");
  // Without one, the bound on silence does.
  ExpectListFailure(RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", silent.URL()},
                                                                    {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "1"}})),
                    "Get \"" + url + "\": no data from the server for 1s", "bound on silence");
  // A slow answer within the session's limit is not cut short by the bound on silence.
  server_.Enqueue(Reply{200, {}, R"({"limit":50,"velora_gateways":[]})", "application/json", false,
                        std::chrono::milliseconds(2500)});
  const auto slow = Run({"gateways"}, "", {{"KAVEXCLOUD_HTTP_TIMEOUT", "30"}, {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "1"}});
  EXPECT_EQ(slow.status, 0) << slow.out << slow.err;
}

TEST_F(HostileServer, IdentityServiceThatNeverAnswersOrAnswersBadlyLeavesTheTokensAlone) {
  SilentServer silent;
  const std::string original = ReadFile(ConfigPath());
  const struct {
    std::string name;
    std::string iam;  // the identity endpoint
    std::string answer;
    std::string error;  // of the refresh
  } cases[] = {
      // The refresh has no overall limit of its own (the session's does not reach it): the bound
      // on silence ends it.
      {"never answers", silent.URL(), "", "Post \"" + silent.URL() + "/identity/token\": no data from the server for 1s"},
      {"nested too deep", iam_.URL(), R"({"access_token":)" + Nested(100000) + "}",
       "cannot decode the answer: a member has the wrong type"},
      {"not UTF-8", iam_.URL(), "{\"access_token\":\"a\xff\",\"refresh_token\":\"r\",\"token_type\":\"Bearer\"}",
       "parse error at line 1, column 19: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
       "last read: '\"a\\xff'"},  // the stray byte made visible
  };
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(401, "{}"); });
  for (const auto& c : cases) {
    iam_.SetHandler([&](const RecordedRequest&) { return Reply::Json(200, c.answer); });
    const auto r = RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", server_.URL()},
                                                                  {"IAM_ENDPOINT", c.iam},
                                                                  {"KAVEXCLOUD_HTTP_TIMEOUT", "1"},
                                                                  {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "1"}}));
    ExpectListFailure(r, "\nAuthentication failed. Unable to refresh auth token: " + c.error + ". Try again later.\n",
                      c.name);
    EXPECT_EQ(ReadFile(ConfigPath()), original) << c.name;
  }
}

}  // namespace
}  // namespace vg::test
