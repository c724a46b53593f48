// Servers that misbehave, met by the real binary: every answer ends the run with a clean
// error or a clean value, never a crash or a hang.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "faults/fault_run.hpp"

namespace vg::test {
namespace {

// A socket listening on a free loopback port. As it is, it accepts connections (the kernel
// completes them from the backlog) and never reads or answers.
class SilentServer {
 public:
  // Binds to port 0 of the loopback address, so the kernel picks a free port and parallel runs do
  // not collide. A failure is recorded with ADD_FAILURE, which does not end the test, and port_
  // then stays 0.
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 16) != 0) {
      ADD_FAILURE() << "test server could not listen";
      return;
    }
    // With port 0 requested, the real number is known only after the bind; it comes back in
    // network byte order, hence the ntohs.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  // A derived class that uses fd_ from a thread must end that thread in its own destructor, which
  // runs before this one closes the descriptor.
  ~SilentServer() { close(fd_); }
  // The object owns fd_; a copy would close the same descriptor a second time, by then perhaps
  // reused for something else.
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string URL(std::string_view path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 protected:
  // Protected because StreamingServer polls and accepts on this same socket.
  int fd_ = -1;
  int port_ = 0;
};

// Answers each connection's request with what `next(i)` gives for i = 0, 1, ... (a pause of
// `pause` between writes), until it gives "" or the client goes away.
class StreamingServer : public SilentServer {
 public:
  StreamingServer(std::function<std::string(int)> next, std::chrono::milliseconds pause)
      : next_(std::move(next)), pause_(pause) {
    // Started in the constructor body, once next_, pause_ and stop_ exist, since Serve reads all
    // three straight away.
    thread_ = std::thread([this] { Serve(); });
  }
  // Sets the flag before joining, and must do so here: the base destructor closes fd_ and the
  // members die after this body, while Serve still uses both until it returns. An idle server
  // notices the flag within one 20 ms poll, a sending one after its current piece and pause.
  ~StreamingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Runs on thread_ and handles one connection at a time: it reads the request head, sends the
  // pieces, closes, and goes back to waiting.
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // A bounded wait instead of a blocking accept, so that stop_ is looked at again every 20 ms
      // even when no client comes.
      if (poll(&p, 1, 20) <= 0) continue;
      const int conn = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      std::string head;
      char buffer[4096];
      // The head may arrive split over several reads, so it is gathered until the blank line that
      // ends it. A closed or failed connection gives n <= 0 and leaves the loop.
      while (!stop_ && head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(conn, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      // The count restarts at 0 for each connection, so a client that connects again gets the
      // status line and headers again, not the middle of a body.
      for (int i = 0; !stop_; ++i) {
        const std::string piece = next_(i);
        if (piece.empty()) break;
        // MSG_NOSIGNAL turns a write to a departed client into an error return; otherwise SIGPIPE
        // would kill the whole test program. Clients here are expected to hang up early, so a
        // failed or short send just ends the connection.
        if (send(conn, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) break;
        std::this_thread::sleep_for(pause_);
      }
      close(conn);
    }
  }

  std::function<std::string(int)> next_;
  std::chrono::milliseconds pause_;
  // Written by the destructor's thread and read by Serve's, so it has to be atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The first request of the list command, path and query as the binary sends them; the expected
// error texts quote the whole URL.
constexpr const char* kListPath = "/v1/velora_gateways?limit=50&version=2020-03-31";

// Balanced brackets, so depth is the only thing wrong with the text: Nested(2) is "[[]]".
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The same for objects: NestedObjects(2) is {"href":{"href":1}}.
std::string NestedObjects(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"href":)";
  return s + "1" + std::string(depth, '}');
}

// Adds the check shared by the failing listings. Tests that answer through server_ use Run; those
// that bring their own server pass its URL to RunVgCli as the endpoint.
class HostileServer : public FaultRun {
 protected:
  // The list command's failure: the progress line and the error on standard output, the
  // summary on standard error.
  void ExpectListFailure(const ProcessResult& r, const std::string& text, const std::string& why) {
    // Both streams are compared whole, so stray output fails the check too. Two newlines are added
    // after `text`; a message that itself ends in a newline must bring that one along.
    EXPECT_EQ(r.status, 1) << why << "\n" << r.out << r.err;
    EXPECT_EQ(r.out, "Listing gateways" + Session() + "FAILED\n" + text + "\n\n") << why;
    EXPECT_EQ(r.err, "FAILED\nFailed to list gateways.\n\n") << why;
  }
};

TEST_F(HostileServer, BodiesThatCannotBeReadGiveTheReadersError) {
  // The cases fail at different stages. Depth is refused at 512, long before 100000 levels are
  // read. 1e300 parses as a double but fits no int64, and is quoted as reformatted, 1e+300.
  // 9223372036854775808 is 2^63, one above the largest int64, and keeps its exact digits. 1e400
  // overflows a double, so the parser itself rejects it.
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
    // The nested bodies run to hundreds of kilobytes, so only the first 60 characters label a
    // failure.
    ExpectListFailure(Run({"gateways"}), c.text, c.body.substr(0, 60));
  }
}

TEST_F(HostileServer, BytesThatAreNotUtf8AreShownAsReplacementCharacters) {
  // Three kinds of bad UTF-8: a byte that occurs in no sequence (ff), a lead byte whose
  // continuation is cut off by the closing quote (c3), and a surrogate encoded in three bytes (ed
  // a0 80).
  const std::string page =
      "{\"limit\":50,\"velora_gateways\":[{\"id\":\"gw\xff\",\"name\":\"a\xc3\",\"status\":\"up\xed\xa0\x80\"}]}";
  server_.Enqueue(Reply::Json(200, page));
  const auto table = Run({"gateways"});
  ASSERT_EQ(table.status, 0) << table.out << table.err;
  EXPECT_NE(table.out.find("GatewayID           gw\uFFFD   \n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("Name                a\uFFFD   \n"), std::string::npos) << table.out;
  // The encoded surrogate becomes three replacement characters, one for each of its bytes, not one
  // for the sequence.
  EXPECT_NE(table.out.find("Status              up\uFFFD\uFFFD\uFFFD   \n"), std::string::npos) << table.out;

  server_.Enqueue(Reply::Json(200, page));
  const auto json = Run({"gateways", "--output", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto doc = nlohmann::json::parse(json.out);  // throws on output that is not UTF-8
  EXPECT_EQ(doc[0]["id"], "gw\uFFFD");

  // Error documents take another path to the screen than listings, so code, message and trace each
  // carry a bad byte here.
  server_.Enqueue(
      Reply::Json(404, "{\"errors\":[{\"code\":\"not\xfe\",\"message\":\"gone\xff\"}],\"trace\":\"t\xc0\"}"));
  const auto failed = Run({"gateway", "gw-1"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "Listing gateway for GatewayID: gw-1" + Session() +
                            "FAILED\nError code: not\uFFFD\nError message: gone\uFFFD\nTrace ID: t\uFFFD\n\n\n");
}

TEST_F(HostileServer, LoneSurrogateEscapesAreShownAsReplacementCharacters) {
  // In a raw string the escapes reach the binary as plain ASCII, so the bytes are valid UTF-8 and
  // only the decoded text is not. g1 has a high surrogate with no partner; g2 has a lone low one
  // followed by a proper pair for U+1F600.
  const std::string page =
      R"({"limit":50,"velora_gateways":[{"id":"g1","name":"odd \ud800 name"},{"id":"g2","name":"\udc00\ud83d\ude00"}]})";
  server_.Enqueue(Reply::Json(200, page));
  const auto table = Run({"gateways"});
  ASSERT_EQ(table.status, 0) << table.out << table.err;
  EXPECT_NE(table.out.find("Name                odd \uFFFD name   \n"), std::string::npos) << table.out;
  // Replacing the lone low surrogate must not swallow the high one after it: the pair still
  // decodes to a single character.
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
      {" junk",
       "invalid JSON: parse error at line 1, column 46: syntax error while parsing value - invalid literal; "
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
  // The status is an ordinary 404, but its body cannot be parsed, so the parser's error takes the
  // place of the service's code and message.
  server_.Enqueue(Reply::Json(404, R"({"errors":)" + Nested(100000) + "}"));
  const auto r = Run({"gateway", "gw-1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Listing gateway for GatewayID: gw-1" + Session() +
                       "FAILED\ninvalid JSON: nested deeper than 512 levels\n\n");
  // Unlike the list command, this one writes no summary to standard error.
  EXPECT_EQ(r.err, "");
}

TEST_F(HostileServer, ConnectionClosedInTheMiddleOfTheBody) {
  RawHttpServer raw;
  // The body sent is 44 bytes of the 500 announced, hence the 456 bytes remaining in the expected
  // message.
  raw.Enqueue(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n"
      R"({"limit":50,"velora_gateways":[{"id":"gw-1",)");
  const auto r = RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", raw.URL()}}));
  ExpectListFailure(r,
                    "Get \"" + raw.URL("/v1/velora_gateways?limit=50&version=2020-03-31") +
                        "\": transfer closed with 456 bytes remaining to read",
                    "closed mid-body");
}

// The service reads the approval and closes its kept-alive connection without answering: the
// approval is not sent a second time on a new connection, and the run fails.
TEST_F(HostileServer, ApprovalWhoseAnswerIsLostIsNotSentAgain) {
  RawHttpServer raw;
  const std::string gateway =
      R"({"id":"G1","crn":"crn:v1:public:vg:global:a/acc-own::gateway:G1","name":"gw","status":"available"})";
  // The false keeps this connection open after the answer, so the POST goes out on a reused
  // connection. That is the situation in which HTTP clients commonly resend by themselves.
  raw.Enqueue("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(gateway.size()) +
                  "\r\n\r\n" + gateway,
              false);
  raw.Enqueue("", true);                                                      // the POST: read, then closed
  raw.Enqueue("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", true);  // what a resend would get
  auto options = SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", raw.URL()}});
  // Answers the command's confirmation question; without it no POST would be sent.
  options.input = "y\n";
  const auto r = RunVgCli({"connection-approve", "G1", "C1"}, options);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("FAILED\nPost \"" + raw.URL("/v1/velora_gateways/G1/connections/C1/actions?version=2020-03-31") +
                       "\": the connection closed after the request went out, before any answer came"),
            std::string::npos)
      << r.out;
  // One GET and one POST. A resend would have taken the 204 queued above and shown up as a third
  // request.
  const auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("GET ", 0), 0u);
  EXPECT_EQ(requests[1].rfind("POST ", 0), 0u);
}

// A next-page token longer than the HTTP library can send: a clear error, not a crash.
TEST_F(HostileServer, PagingTokenTooLongToSend) {
  // The first page is valid and empty; its link makes the binary build a second request whose URL
  // holds the 1,100,000-character token.
  server_.Enqueue(Reply::Json(
      200, R"({"limit":50,"velora_gateways":[],"next":{"href":"https://vg.example/v1/velora_gateways?start=)" +
               std::string(1'100'000, 'a') + R"("}})"));
  const auto r = Run({"gateways"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "FAILED\nFailed to list gateways.\n\n");
  EXPECT_NE(r.out.find("\": the request is too large: its URL and header fields come to "), std::string::npos)
      << r.out.substr(0, 2000);
  // The message quotes the URL, so this bound proves that the token is shortened there and not
  // printed in full.
  EXPECT_LT(r.out.size(), 3000u);
  // Only the first page was asked for; the oversized request was refused before it reached the
  // server.
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(HostileServer, ServerThatNeverAnswersIsGivenUpOn) {
  // The kernel completes the connection from the backlog, so connecting succeeds and it is the
  // wait for an answer that has to time out.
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
  // With both, whichever comes first: here the bound on silence, well within the session's limit.
  server_.Enqueue(Reply{
      200, {}, R"({"limit":50,"velora_gateways":[]})", "application/json", false, std::chrono::milliseconds(2500)});
  // The answer is held back for 2.5 s, between the two limits: past the 1 s of silence, far inside
  // the 30 s overall. The message shows which bound fired.
  ExpectListFailure(Run({"gateways"}, "", {{"KAVEXCLOUD_HTTP_TIMEOUT", "30"}, {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "1"}}),
                    "Get \"" + server_.URL(kListPath) + "\": no data from the server for 1s", "both bounds");
}

TEST_F(HostileServer, BodyPastTheLimitEndsTheExchange) {
  // 1 << 20 is 1048576 bytes, 100000 in hexadecimal, which is the chunk size written in the first
  // case. The second case announces 67108865 bytes, one more than 64 MiB.
  const std::string mib(1 << 20, ' ');
  const struct {
    std::string name;
    std::string head;
    std::function<std::string(const std::string&)> piece;
  } cases[] = {
      {"endless chunked stream", "Transfer-Encoding: chunked",
       [](const std::string& m) { return "100000\r\n" + m + "\r\n"; }},
      {"announced length past the limit", "Content-Length: 67108865", [](const std::string& m) { return m; }},
  };
  for (const auto& c : cases) {
    // The pieces go on without end, so only the client's hanging up finishes the connection. The
    // lambda holds c and mib by reference; both outlive the server, whose destructor joins its
    // thread at the end of each round.
    StreamingServer endless(
        [&](int i) {
          return i == 0 ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + c.head + "\r\n\r\n" : c.piece(mib);
        },
        std::chrono::milliseconds(0));
    ExpectListFailure(RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", endless.URL()}})),
                      "Get \"" + endless.URL(kListPath) + "\": the response body is larger than the limit of 64 MiB",
                      c.name);
  }
}

TEST_F(HostileServer, PeerThatTricklesIsGivenUpOn) {
  // Ends without the blank line, so the second case can go on adding header lines for ever.
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
  const struct {
    std::string name;
    std::function<std::string(int)> next;
  } cases[] = {
      {"a body byte at a time", [&](int i) { return i == 0 ? ok + "Content-Length: 100000\r\n\r\n" : " "; }},
      {"a header line at a time", [&](int i) { return i == 0 ? ok : "X-More: " + std::to_string(i) + "\r\n"; }},
  };
  for (const auto& c : cases) {
    // Something arrives every 100 ms, so a bound on silence of 1 s would not fire. The rate gives
    // these peers away: about 10 bytes a second for the body, and some 110 for lines such as
    // "X-More: 1", against the minimum of 1024.
    StreamingServer trickle(c.next, std::chrono::milliseconds(100));
    ExpectListFailure(RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", trickle.URL()},
                                                                      {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "1"}})),
                      "Get \"" + trickle.URL(kListPath) +
                          "\": the answer came too slowly: under the minimum of 1024 bytes a second over 1s",
                      c.name);
  }
  // An answer that is slow but above the minimum rate arrives whole, however long it takes.
  const std::string blanks(2048, ' ');
  // The closing brace is left off, so the blanks that follow are whitespace inside the document
  // and it is complete only with the last byte.
  const std::string start = R"({"limit":50,"velora_gateways":[])";
  StreamingServer slow(
      [&](int i) -> std::string {
        if (i == 0) {
          // Must match what is sent: 32 bytes of start, 6 times 2048 blanks and the brace, 12321
          // in all.
          return ok + "Content-Length: " + std::to_string(start.size() + 6 * blanks.size() + 1) + "\r\n\r\n" + start;
        }
        // 2048 bytes every 400 ms is about 5 KiB a second. The brace goes out after seven pauses,
        // some 2.8 s in, well past the 1 s setting, so that setting must not act as a limit on the
        // whole exchange.
        if (i <= 6) return blanks;
        return i == 7 ? "}" : "";
      },
      std::chrono::milliseconds(400));
  const auto r = RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", slow.URL()},
                                                                 {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "1"}}));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(HostileServer, ListingThatNeverEndsIsStoppedAfterTenThousandPages) {
  // Atomic because the handler runs on the server's side while this thread waits for the binary to
  // finish.
  std::atomic<int> pages{0};
  server_.SetHandler([&](const RecordedRequest&) {
    const int n = ++pages;
    // Each token is new, so noticing a repeated one could not end the listing; only the page count
    // can. The link names another host, yet the pages are counted here: the binary is expected to
    // take the token from it and stay with its own endpoint.
    const std::string next = "https://vg.example/v1/velora_gateways?start=t" + std::to_string(n);
    return Reply::Json(200, R"({"limit":50,"velora_gateways":[],"next":{"href":")" + next + R"("}})");
  });
  ExpectListFailure(Run({"gateways"}), "the listing was stopped after 10000 pages: the service still named a next page",
                    "fresh tokens");
  // Exactly 10000: the listing stops before it asks for the next page.
  EXPECT_EQ(pages, 10000);
}

TEST_F(HostileServer, IdentityErrorThatEchoesTheRequestFormIsMaskedInTheTraceAndTheFailure) {
  // Refusing every request forces a refresh, and the identity service then quotes the submitted
  // form, refresh token included, in its error.
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(401, "{}"); });
  iam_.SetHandler([](const RecordedRequest& r) {
    const nlohmann::json refusal = {{"errorCode", "BXNIM0400E"}, {"errorMessage", "bad form: " + r.Body}};
    return Reply::Json(400, refusal.dump());
  });
  const std::string file = dir_.Join("trace.log");
  const auto r = RunRefreshing({"gateways"}, {{"KAVEXCLOUD_TRACE", file}});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  // Makes sure the token really was in the form that gets echoed. Without this, the checks for its
  // absence below would pass even if there had been nothing to mask.
  ASSERT_NE(iam_.LastRequest().Body.find("refresh-1"), std::string::npos);
  const std::string trace = ReadFile(file);
  EXPECT_NE(trace.find("\nFailing with error:  \nAuthentication failed. Unable to refresh auth token: "),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("refresh-1"), std::string::npos) << trace;
  // The failure shown to the user (and kept by a script's log) holds no token either.
  EXPECT_NE(r.out.find("Authentication failed. Unable to refresh auth token: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("refresh-1"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("refresh-1"), std::string::npos) << r.err;
}

TEST_F(HostileServer, TraceShowsNoSecretAndNoControlCharacterOfThePeer) {
  // A service error that echoes a token form, with control characters in the reason text, a
  // field and the body's layout (a lone carriage return is JSON whitespace).
  const std::string body =
      "{\r\"errors\":[{\"code\":\"c\",\"message\":\"grant_type=refresh_token&refresh_token=r-secret\"}],"
      "\"trace\":\"t\"}\n";
  // Escape sequences sit in the reason phrase and in a header, where a terminal would act on them
  // if the trace copied them raw.
  const std::string answer =
      "HTTP/1.1 404 Not\x1b[2JFound\r\nContent-Type: application/json\r\nX-Note: \x1b]0;owned\x07\r\n"
      "Set-Cookie: sid=cookie-secret\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string file = dir_.Join("trace.log");
  // Tracing has two destinations: a file when the setting is a path, standard error when it is
  // "true". Both must be masked alike.
  for (const std::string& setting : {file, std::string("true")}) {
    RawHttpServer raw;
    raw.Enqueue(answer);
    const auto r =
        RunVgCli({"gateway", "gw-1"},
                 SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", raw.URL()}, {"KAVEXCLOUD_TRACE", setting}}));
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::string trace = setting == file ? ReadFile(file) : r.err;
    // The escape byte comes out as the four visible characters \x1b, while the CR LF that ends the
    // line is kept as it is.
    EXPECT_NE(trace.find("HTTP/1.1 404 Not\\x1b[2JFound\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("X-Note: \\x1b]0;owned\\x07\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("Set-Cookie: [PRIVATE DATA HIDDEN]\n"), std::string::npos) << trace;
    // A carriage return on its own is escaped, unlike one that belongs to a line end; raw, it
    // would let later text overwrite the line on a terminal.
    EXPECT_NE(trace.find("\r\n\r\n{\\x0d\"errors\""), std::string::npos) << trace;
    // Only the value of refresh_token is hidden; the rest of the message stays readable.
    EXPECT_NE(trace.find("\nFailing with error:  Error code: c\n"
                         "Error message: grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]"),
              std::string::npos)
        << trace;
    // The last two entries are the raw control bytes, which must be gone even though their escaped
    // forms are present.
    for (const std::string secret : {"r-secret", "cookie-secret", "\x1b", "\x07"}) {
      EXPECT_EQ(trace.find(secret), std::string::npos) << setting << ": " << secret;
    }
  }
}

TEST_F(HostileServer, IdentityServiceThatNeverAnswersOrAnswersBadlyLeavesTheTokensAlone) {
  SilentServer silent;
  // Taken before any run, so each case can show that a failed refresh left the file byte for byte
  // as it was.
  const std::string original = ReadFile(ConfigPath());
  // The column in the last case is that of the stray byte: {"access_token": takes 16 characters,
  // so the value would begin at 17.
  const struct {
    std::string name;
    std::string iam;  // the identity endpoint
    std::string answer;
    std::string error;  // of the refresh
  } cases[] = {
      // The request's overall limit, fixed by its first attempt, reaches the refresh too.
      {"never answers", silent.URL(), "", "context deadline exceeded"},
      {"nested too deep", iam_.URL(), R"({"access_token":)" + Nested(100000) + "}",
       "JSON nested deeper than 512 levels"},
      // A stray byte reads as U+FFFD, as in every other document: here it stands where a value must.
      {"not UTF-8", iam_.URL(), "{\"access_token\":\xff,\"refresh_token\":\"r\",\"token_type\":\"Bearer\"}",
       "parse error at line 1, column 17: syntax error while parsing value - invalid literal; "
       "last read: '\"access_token\":\\xef'"},  // the repair's first byte, made visible
  };
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(401, "{}"); });
  for (const auto& c : cases) {
    // Not reached in the first case, whose identity endpoint is the silent server. The reference
    // to c is good for this round only, and the next round sets a new handler.
    iam_.SetHandler([&](const RecordedRequest&) { return Reply::Json(200, c.answer); });
    // The silence bound is set to 30 s, so in the first case it can only be the overall limit of 1
    // s that ends the refresh.
    const auto r = RunVgCli({"gateways"}, SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", server_.URL()},
                                                                   {"IAM_ENDPOINT", c.iam},
                                                                   {"KAVEXCLOUD_HTTP_TIMEOUT", "1"},
                                                                   {"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", "30"}}));
    // This message has a newline of its own at each end, so the output shows a blank line after
    // FAILED and one more than usual at the close.
    ExpectListFailure(r, "\nAuthentication failed. Unable to refresh auth token: " + c.error + ". Try again later.\n",
                      c.name);
    // Guards the stored session: had a bad answer been written back, the user would have lost a
    // refresh token that may still work.
    EXPECT_EQ(ReadFile(ConfigPath()), original) << c.name;
  }
}

}  // namespace
}  // namespace vg::test
