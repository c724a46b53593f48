/*
 * Sends requests to local servers through the tracing transport and checks the text it logs. The
 * fixture installs a logger over a string stream before each test and puts the former one back
 * afterwards; Send builds and performs a request, and Trace returns the captured text with its
 * times replaced. Several tests look at both sides: the trace masks, escapes or hides content,
 * while server and caller must still get the original bytes.
 */
#include "kit/trace/trace_transport.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <streambuf>

#include "kit/rest/http_client.hpp"
#include "kit/rest/request.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/trace/printer.hpp"
#include "support/http_server.hpp"

namespace vg::kit::trace {
namespace {

using rest::HttpClient;
using rest::Request;

// Captures the process-wide trace for the life of a test.
class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The logger writes to out_, a member of the fixture, so TearDown must replace it before the
    // fixture is destroyed.
    previous_ = SetLogger(std::make_shared<StreamLogger>(out_));
    terminal::SetColorSwitchForTesting(false);
  }
  void TearDown() override { SetLogger(previous_); }

  util::Result<rest::HttpResponse> Send(Request request) {
    auto built = request.Build();
    // A request that cannot be built comes back as an error result, just like a failed exchange,
    // and sends nothing.
    if (!built) return built.error();
    return HttpClient(NewTraceLoggingTransport(rest::NewTransport())).Do(*built);
  }

  // The trace with its time stamps and elapsed time replaced by fixed words.
  std::string Trace() const {
    // Accepts Z as well as an offset such as +05:30, because the stamp is in the local zone of the
    // machine.
    static const std::regex stamp(R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)\])");
    // The optional group lets the colour reset stand between the word and the number. Group 1 is
    // put back, so "Elapsed: 12ms" becomes "Elapsed: Nms" and any colour codes survive for the
    // test to check.
    static const std::regex elapsed("(Elapsed:(\x1b\\[0m)?) \\d+ms");
    return std::regex_replace(std::regex_replace(out_.str(), stamp, "[TIME]"), elapsed, "$1 Nms");
  }

  // Proxy variables of the surrounding environment could divert the requests from the local
  // server, so they are cleared for the whole test.
  test::ScopedEnv env_{{{"HTTP_PROXY", std::nullopt}, {"http_proxy", std::nullopt}}};
  std::ostringstream out_;
  std::shared_ptr<Printer> previous_;
};

TEST_F(TraceTest, ExchangeIsDumpedWithSecretsMasked) {
  test::RawHttpServer server;
  // The raw reply fixes the status text and sends X-B before X-A; the trace lists the headers
  // sorted. The JSON is exactly 40 bytes long, so a change to it needs a new Content-Length.
  server.Enqueue(
      "HTTP/1.1 200 Fine Thanks\r\nX-B: 2\r\nContent-Type: application/json\r\nX-A: 1\r\nContent-Length: 40\r\n\r\n"
      R"({"access_token":"secret","token_type":1})",
      false);
  auto request = rest::PostRequest(server.URL("/v1/velora_gateways"));
  // The query comes out sorted by name, apikey before limit, whatever the order of the calls. The
  // two Accept-Language values stay separate lines in the order they were added.
  request.Query("limit", "50").Query("apikey", "k3y").Set("Authorization", "Bearer t0k3n");
  request.Add("Accept-Language", "en-US").Add("Accept-Language", "en").Set("Content-Type", "application/json");
  request.Body(nlohmann::ordered_json{{"name", "gw"}, {"password", "pw"}});
  auto res = Send(std::move(request));
  ASSERT_TRUE(res.ok()) << res.error().text();

  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  // The masked Authorization line ends in a bare line feed, because the mask takes the carriage
  // return along with the value. The port changes from run to run, so the host is put together at
  // run time.
  EXPECT_EQ(Trace(),
            "\nREQUEST: [TIME]\n"
            "POST /v1/velora_gateways?apikey=[PRIVATE DATA HIDDEN]&limit=50 HTTP/1.1\r\n"
            "Host: " +
                host +
                "\r\n"
                "Accept-Language: en-US\r\n"
                "Accept-Language: en\r\n"
                "Authorization: [PRIVATE DATA HIDDEN]\n"
                "Content-Type: application/json\r\n"
                "\r\n"
                R"({"name":"gw","password":"[PRIVATE DATA HIDDEN]"})"
                "\n"
                "\nRESPONSE: [TIME] Elapsed: Nms\n"
                "HTTP/1.1 200 Fine Thanks\r\n"
                "Content-Length: 40\r\n"
                "Content-Type: application/json\r\n"
                "X-A: 1\r\n"
                "X-B: 2\r\n"
                "\r\n"
                R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":1})"
                "\n");
  // Neither side lost anything to the trace.
  EXPECT_EQ(res->Body, R"({"access_token":"secret","token_type":1})");
  // Masking applies to the logged text alone; the server receives the real password.
  EXPECT_NE(server.Requests().at(0).find(R"({"name":"gw","password":"pw"})"), std::string::npos);
}

TEST_F(TraceTest, ControlCharactersOfTheExchangeAreShownNotObeyed) {
  test::RawHttpServer server;
  const std::string body =
      "a\tb\r\nc\rd\x1b[31m\xc2\x9b"
      "e\xff\n";
  server.Enqueue("HTTP/1.1 200 O\x1b[8mK\r\nContent-Type: text/plain\r\nX-\x1b: \x1b]0;t\x07\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body,
                 false);
  auto request = rest::PostRequest(server.URL("/"));
  request.Set("X-Name", "gw\x1b[2J").Set("Content-Type", "text/plain").Body(std::string("x\ry\n"));
  auto res = Send(std::move(request));
  ASSERT_TRUE(res.ok()) << res.error().text();
  const std::string trace = Trace();
  // The body keeps its tabs, line feeds and CR LF; a lone carriage return does not stay.
  for (const std::string shown : {"X-Name: gw\\x1b[2J\r\n\r\nx\\x0dy\n\n", "HTTP/1.1 200 O\\x1b[8mK\r\n",
                                  "X-\\x1b: \\x1b]0;t\\x07\r\n", "\r\n\r\na\tb\r\nc\\x0dd\\x1b[31m\\u009be\\xff\n\n"}) {
    EXPECT_NE(trace.find(shown), std::string::npos) << shown << "\n" << trace;
  }
  // Neither a raw escape nor a bell may be left anywhere in the trace, headers and status line
  // included.
  EXPECT_EQ(trace.find_first_of("\x1b\x07"), std::string::npos) << trace;
  EXPECT_EQ(res->Body, body);
}

TEST_F(TraceTest, HeadingsAreBoldWithColoursOn) {
  // SetUp has switched colours off, so they are switched on here for the one exchange. The switch
  // matters while the trace is written; Trace only reads the stored text.
  terminal::SetColorSwitchForTesting(true);
  test::HttpServer server;
  ASSERT_TRUE(Send(rest::GetRequest(server.URL("/"))).ok());
  terminal::SetColorSwitchForTesting(false);
  EXPECT_EQ(Trace().rfind("\n\x1b[1mREQUEST:\x1b[0m [TIME]\nGET / HTTP/1.1\r\n", 0), 0u) << Trace();
  EXPECT_NE(Trace().find("\n\n\x1b[1mRESPONSE:\x1b[0m [TIME] \x1b[1mElapsed:\x1b[0m Nms\nHTTP/1.1 200 OK\r\n"),
            std::string::npos)
      << Trace();
}

TEST_F(TraceTest, BinaryAndMultipartBodiesAreHidden) {
  test::HttpServer server;
  // The explicit length is needed because the first byte is zero and would end a plain C string.
  server.Enqueue(test::Reply{200, {}, std::string("\x00\x01", 2), "application/octet-stream"});
  auto request = rest::PostRequest(server.URL("/upload"));
  request.File("f", rest::File{"a.bin", std::make_shared<std::istringstream>("file content"), ""});
  auto res = Send(std::move(request));
  ASSERT_TRUE(res.ok()) << res.error().text();
  const std::string trace = Trace();
  // Two line ends close the headers; the third is the line feed that starts the placeholder.
  EXPECT_NE(trace.find("\r\n\r\n\n[MULTIPART/FORM-DATA CONTENT HIDDEN]\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("file content"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Content-Type: application/octet-stream\r\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\r\n\r\n\n[SKIP BINARY OCTET-STREAM CONTENT]\n"), std::string::npos) << trace;
  EXPECT_EQ(res->Body, std::string("\x00\x01", 2));
  // The file is hidden in the trace only: the server must see one part with its name and full
  // content.
  const auto parts = server.LastRequest().Parts;
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].Filename, "a.bin");
  EXPECT_EQ(parts[0].Content, "file content");
}

TEST_F(TraceTest, StreamBodyIsShownAndStillSentInFull) {
  test::RawHttpServer server;
  server.Enqueue("HTTP/1.1 204 No Content\r\n\r\n", false);
  auto request = rest::PutRequest(server.URL("/s"));
  // A stream has no length known in advance, so the body goes out chunked: 8 is the size of
  // "streamed", and the chunk of size 0 ends it.
  request.Body(std::shared_ptr<std::istream>(std::make_shared<std::istringstream>("streamed")));
  ASSERT_TRUE(Send(std::move(request)).ok());
  const std::string trace = Trace();
  EXPECT_NE(trace.find("PUT /s HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                       "\r\nTransfer-Encoding: chunked\r\n\r\n8\r\nstreamed\r\n0\r\n\r\n\n"),
            std::string::npos)
      << trace;
  // A reply without a body leaves just the closing line feed after the headers.
  EXPECT_NE(trace.find("HTTP/1.1 204 No Content\r\n\r\n\n"), std::string::npos) << trace;
  // Dumping has to read the stream, so this proves that the text read for the trace still reaches
  // the server.
  EXPECT_NE(server.Requests().at(0).find("8\r\nstreamed\r\n0\r\n\r\n"), std::string::npos);
}

// A stream whose reading fails.
class FailingBuffer : public std::streambuf {
 protected:
  // The read functions of istream catch this exception and set badbit, so the dump reports a read
  // error and the text "disk gone" does not show up.
  int_type underflow() override { throw std::runtime_error("disk gone"); }
};

TEST_F(TraceTest, DumpFailureIsReportedAndTheExchangeGoesOn) {
  test::HttpServer server;
  // The istream does not own its buffer, so the buffer is declared first and outlives it.
  FailingBuffer buffer;
  auto stream = std::make_shared<std::istream>(&buffer);
  auto request = rest::PostRequest(server.URL("/x"));
  request.Body(std::shared_ptr<std::istream>(stream));
  auto res = Send(std::move(request));
  const std::string trace = Trace();
  EXPECT_EQ(trace.rfind("An error occurred while dumping request:\nread error on the request body stream\n", 0), 0u)
      << trace;
  // The failure message takes the place of the request dump, heading included.
  EXPECT_EQ(trace.find("REQUEST:"), std::string::npos) << trace;
}

TEST_F(TraceTest, FailedExchangeLeavesOnlyTheRequest) {
  // Nothing is expected to listen on the free port, so connecting fails. The request is in the
  // trace all the same, and no response heading follows.
  auto res = Send(rest::GetRequest("http://127.0.0.1:" + std::to_string(test::FreePort()) + "/"));
  ASSERT_FALSE(res.ok());
  EXPECT_NE(Trace().find("REQUEST:"), std::string::npos);
  EXPECT_EQ(Trace().find("RESPONSE:"), std::string::npos);
}

TEST(FormatTraceTime, LocalTimeWithZone) {
  const auto moment = std::chrono::system_clock::from_time_t(1591000530);  // 2020-06-01T08:35:30Z
  const struct {
    const char* tz;
    const char* out;
  } cases[] = {
      {"UTC0", "2020-06-01T08:35:30Z"},
      {"IST-5:30", "2020-06-01T14:05:30+05:30"},
      {"XYZ4", "2020-06-01T04:35:30-04:00"},
  };
  // POSIX TZ strings count west as positive, so the signs flip: IST-5:30 is five and a half hours
  // ahead and turns 08:35:30 into 14:05:30+05:30, while XYZ4 is four behind. A zero offset prints
  // as Z.
  for (const auto& c : cases) {
    test::ScopedEnv tz({{"TZ", std::string(c.tz)}});
    // The C library has to be told to read the changed TZ.
    tzset();
    // The added 999 milliseconds must be cut off, not rounded up to second 31.
    EXPECT_EQ(FormatTraceTime(moment + std::chrono::milliseconds(999)), c.out) << c.tz;
  }
  // The last ScopedEnv has ended by now, so this loads the zone of the surrounding environment
  // again for later tests.
  tzset();
}

}  // namespace
}  // namespace vg::kit::trace
