/*
 * Sends built requests through HttpClient to loopback servers and compares the recorded traffic,
 * the responses and the kinds of error. Send is the usual path: build, make a client for one
 * exchange, return a response or an error, which KindOf then classifies. HttpServer answers with
 * queued replies and records parsed requests, while RawHttpServer deals in exact bytes. State
 * outlives a single Send: open connections are reused by later clients, and environment variables
 * steer trust, proxies and the idle bound, so a ScopedEnv has to be in place before the send it is
 * meant for.
 */
#include "kit/rest/transport.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "kit/rest/http_client.hpp"
#include "kit/rest/request.hpp"
#include "support/http_server.hpp"

namespace vg::kit::rest {
namespace {

using test::HttpServer;
using test::RawHttpServer;
using test::Reply;
using test::ScopedEnv;

// No proxy from the machine's environment gets in the way of the loopback servers.
const std::map<std::string, std::optional<std::string>> kNoProxy = {
    {"HTTP_PROXY", std::nullopt},    {"http_proxy", std::nullopt},   {"HTTPS_PROXY", std::nullopt},
    {"https_proxy", std::nullopt},   {"NO_PROXY", std::nullopt},     {"no_proxy", std::nullopt},
    {"SSL_CERT_FILE", std::nullopt}, {"SSL_CERT_DIR", std::nullopt},
};

// Each call makes its own transport and client, so a connection reused between two calls is kept
// outside both. A build error is returned like an error of the exchange. The default timeout of
// zero does not end the exchange at once; the plain sends depend on that.
util::Result<HttpResponse> Send(Request request, TransportOptions options = {},
                                std::chrono::milliseconds timeout = {}) {
  auto built = request.Build();
  if (!built) return built.error();
  return HttpClient(NewTransport(options), timeout).Do(*built);
}

// "Post" for POST: the word errors name a method by.
std::string OpOfMethod(std::string method) {
  // Starts at 1 to leave the first letter alone: "DELETE" becomes "Delete". An empty string comes
  // back empty.
  for (std::size_t i = 1; i < method.size(); ++i) method[i] = static_cast<char>(std::tolower(method[i]));
  return method;
}

// Anything but a URLError gives kOther. The kind is held by the outer error, so callers need not
// unwrap the cause.
TransportErrorKind KindOf(const util::Error& err) {
  const auto* url = err.as<URLError>();
  return url ? url->Kind() : TransportErrorKind::kOther;
}

class TransportTest : public ::testing::Test {
 protected:
  // Set up before the test body and before the members of a derived fixture, so the proxy of
  // ProxyTest starts with these variables already cleared.
  ScopedEnv env{kNoProxy};
};

TEST_F(TransportTest, CertificateChecks) {
  // Makes the test authority a trusted one. Without it the first row would fail, and the
  // other-host and expired rows could fail for an unknown authority instead of their own reason.
  ScopedEnv trust({{"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}});
  const struct {
    const char* cert;
    bool ok;
    TransportErrorKind kind;
  } cases[] = {
      {"server", true, TransportErrorKind::kOther},
      {"other-host", false, TransportErrorKind::kCertificateHostName},
      {"self-signed", false, TransportErrorKind::kCertificateUnknownAuthority},
      {"expired", false, TransportErrorKind::kCertificateInvalid},
  };
  for (const auto& c : cases) {
    HttpServer server(HttpServer::Tls(c.cert));
    auto verified = Send(GetRequest(server.URL("/v1")));
    EXPECT_EQ(verified.ok(), c.ok) << c.cert << ": " << verified.error().text();
    if (!c.ok) {
      EXPECT_EQ(KindOf(verified.error()), c.kind) << c.cert << ": " << verified.error().text();
      // The errors are nested: the URLError carries the method and URL, and its cause, a
      // TransportError, knows whether a certificate was at fault.
      EXPECT_TRUE(verified.error().as<URLError>()->Cause().as<TransportError>()->IsCertificateError());
    }
    // Switched off, both checks are off; and a connection made without them is not reused
    // by an exchange that wants them.
    auto unchecked = Send(GetRequest(server.URL("/v1")), TransportOptions{.InsecureSkipVerify = true});
    EXPECT_TRUE(unchecked.ok()) << c.cert << ": " << unchecked.error().text();
    EXPECT_EQ(Send(GetRequest(server.URL("/v1"))).ok(), c.ok) << c.cert;
  }
}

TEST_F(TransportTest, SystemTrustStoreDoesNotKnowTheTestAuthority) {
  // The same certificate passes in CertificateChecks. Here the fixture has cleared SSL_CERT_FILE,
  // so nothing vouches for its authority.
  HttpServer server(HttpServer::Tls("server"));
  auto res = Send(GetRequest(server.URL("/")));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(KindOf(res.error()), TransportErrorKind::kCertificateUnknownAuthority);

  // A directory is named along with a file that does not exist. Only the failure is required here,
  // not its kind.
  ScopedEnv dir({{"SSL_CERT_DIR", std::string(VG_TEST_DATA_DIR) + "/certs"}, {"SSL_CERT_FILE", "/nonexistent"}});
  EXPECT_FALSE(Send(GetRequest(server.URL("/"))).ok());
}

TEST_F(TransportTest, ConnectionThatCannotBeOpened) {
  // Nothing listens on a free port, so the connection is refused.
  const int port = test::FreePort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/v1";
  auto res = Send(PostRequest(url));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(KindOf(res.error()), TransportErrorKind::kDial);
  // rfind with position 0 can match only at the very start, so this tests a prefix. What follows
  // the prefix is left open.
  EXPECT_EQ(res.error().text().rfind("Post \"" + url + "\": ", 0), 0u) << res.error().text();
}

TEST_F(TransportTest, OverallTimeLimit) {
  HttpServer server;
  // The reply waits 600 ms against a limit of 50 ms. The resulting text has no method or URL in
  // front, yet the error is still a URLError, or KindOf could not give the kind.
  server.Enqueue(Reply{200, {}, "{}", "application/json", false, std::chrono::milliseconds(600)});
  auto res = Send(GetRequest(server.URL("/slow")), {}, std::chrono::milliseconds(50));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error().text(), "context deadline exceeded");
  EXPECT_EQ(KindOf(res.error()), TransportErrorKind::kDeadlineExceeded);
}

TEST_F(TransportTest, TLSHandshakeTimeLimit) {
  // A server that accepts the connection but never speaks.
  RawHttpServer silent;
  // The connection itself succeeds, so it is the wait for the server's part of the handshake that
  // runs out. No overall timeout is passed; the 100 ms bound has to end the exchange.
  auto res = Send(GetRequest("https://127.0.0.1:" + std::to_string(silent.Port()) + "/"),
                  TransportOptions{.TLSHandshakeTimeout = std::chrono::milliseconds(100)});
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error().as<URLError>()->Cause().text(), "TLS handshake timeout");
}

TEST_F(TransportTest, ConsecutiveExchangesReuseTheConnection) {
  HttpServer server;
  ASSERT_TRUE(Send(GetRequest(server.URL("/1"))).ok());
  ASSERT_TRUE(Send(PostRequest(server.URL("/2")).Body("x")).ok());
  // This send carries a time limit, unlike the two before it, and that must not cost the reuse.
  ASSERT_TRUE(Send(GetRequest(server.URL("/3")), {}, std::chrono::seconds(5)).ok());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The port on the client's side identifies a connection, so equal ports mean that the three
  // sends shared one.
  EXPECT_EQ(requests[0].RemotePort, requests[1].RemotePort);
  EXPECT_EQ(requests[1].RemotePort, requests[2].RemotePort);
}

TEST_F(TransportTest, RequestOnTheWire) {
  RawHttpServer raw;
  // The false keeps the connection open after each reply. All four requests can then use one
  // connection, which the count below confirms.
  for (int i = 0; i < 4; ++i) raw.Enqueue("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false);
  auto get = GetRequest(raw.URL("/v1/x?a=1"));
  // A repeated field has to go out as two lines in the order given, an empty value must not make
  // its field vanish, and the blank at the end of User-Agent is trimmed.
  get.Add("Accept-Language", "en-US")
      .Add("Accept-Language", "en")
      .Add("X-Empty", "")
      .Set("User-Agent", "vg-cli 0.4.0 / linux ");
  ASSERT_TRUE(Send(std::move(get)).ok());
  ASSERT_TRUE(Send(PostRequest(raw.URL("/p"))).ok());
  ASSERT_TRUE(Send(DeleteRequest(raw.URL("/d"))).ok());
  // A stream has no length to announce in advance, so this body has to go out chunked.
  ASSERT_TRUE(Send(PatchRequest(raw.URL("/s"))
                       .Body(std::shared_ptr<std::istream>(std::make_shared<std::istringstream>("streamed body"))))
                  .ok());
  const auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(raw.Connections(), 1u);

  const std::string& g = requests[0];
  EXPECT_EQ(g.rfind("GET /v1/x?a=1 HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(raw.Port()) + "\r\n", 0), 0u) << g;
  EXPECT_NE(g.find("\r\nAccept-Language: en-US\r\nAccept-Language: en\r\n"), std::string::npos) << g;
  EXPECT_NE(g.find("\r\nUser-Agent: vg-cli 0.4.0 / linux\r\n"), std::string::npos) << g;
  // libcurl reads "Name:" with nothing behind it as an order to leave the field out. An empty
  // field needs its other notation, "Name;", to reach the wire.
  EXPECT_NE(g.find("\r\nX-Empty:"), std::string::npos) << g;
  // Nothing of the library's own: no Accept, no compression, no Expect.
  for (const char* own : {"Accept:", "Accept-Encoding", "Expect", "Content-Type", "Content-Length"}) {
    // The line break in front ties the match to the start of a field line, and the colon in
    // "Accept:" keeps Accept-Language from matching.
    EXPECT_EQ(g.find(std::string("\r\n") + own), std::string::npos) << own << " in " << g;
  }
  EXPECT_EQ(requests[1].rfind("POST /p HTTP/1.1\r\n", 0), 0u);
  // A POST without a body still announces a length of 0, whereas the DELETE below announces none.
  EXPECT_NE(requests[1].find("\r\nContent-Length: 0\r\n"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[1].find("Content-Type"), std::string::npos) << requests[1];
  EXPECT_EQ(requests[2].rfind("DELETE /d HTTP/1.1\r\n", 0), 0u);
  EXPECT_EQ(requests[2].find("Content-Length"), std::string::npos) << requests[2];
  EXPECT_NE(requests[3].find("\r\nTransfer-Encoding: chunked\r\n"), std::string::npos) << requests[3];
  EXPECT_NE(requests[3].find("streamed body"), std::string::npos) << requests[3];
}

TEST_F(TransportTest, ResponseAsTheServerSentIt) {
  RawHttpServer raw;
  // The reason has two words and must be kept whole. X-A and x-a are one field, whose values stay
  // in order of arrival: 1, then 0.
  raw.Enqueue("HTTP/1.1 201 Made It\r\nX-B: 2\r\nX-A: 1\r\nx-a: 0\r\nContent-Length: 4\r\n\r\nbody", false);
  // The chunks of 3 and 2 bytes join to "abcde". As no length was announced, ContentLength has to
  // be -1 and not the 5 bytes counted.
  raw.Enqueue(
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
  auto first = Send(GetRequest(raw.URL("/")));
  ASSERT_TRUE(first.ok()) << first.error().text();
  EXPECT_EQ(first->StatusCode, 201);
  EXPECT_EQ(first->Reason, "Made It");
  EXPECT_EQ(first->Status(), "201 Made It");
  EXPECT_EQ(first->Header.Values("X-A"), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(first->Body, "body");
  EXPECT_EQ(first->ContentLength, 4);
  EXPECT_FALSE(first->Close);

  auto second = Send(GetRequest(raw.URL("/")));
  ASSERT_TRUE(second.ok()) << second.error().text();
  EXPECT_EQ(second->Body, "abcde");
  EXPECT_TRUE(second->Chunked);
  EXPECT_TRUE(second->Close);
  EXPECT_EQ(second->ContentLength, -1);
}

TEST_F(TransportTest, Redirects) {
  HttpServer target;
  HttpServer server;
  // The three replies form one chain: /start leads to /moved, that to /kept, and that to the other
  // server. They are used up in this order, so server records three requests and target the last
  // one.
  server.Enqueue(Reply::Empty(302).With("Location", "/moved?x=1"));
  server.Enqueue(Reply::Empty(307).With("Location", server.URL("/kept")));
  // To another host (localhost is not 127.0.0.1): the credentials stay behind.
  server.Enqueue(Reply::Empty(308).With("Location", "http://localhost:" + std::to_string(target.Port()) + "/t"));

  auto get = GetRequest(server.URL("/start?q=secret"));
  get.Set("Authorization", "Bearer t");
  auto res = Send(std::move(get));
  ASSERT_TRUE(res.ok()) << res.error().text();
  EXPECT_TRUE(res->OtherOrigin);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].Method, "GET");
  // A relative Location is resolved against the URL just requested, and its query replaces the old
  // one, so q=secret is gone.
  EXPECT_EQ(requests[1].Target, "/moved?x=1");
  EXPECT_EQ(requests[2].Method, "GET");
  // The first two hops stay within the origin and keep the credentials; only the step to target
  // drops them.
  EXPECT_EQ(requests[2].Header("Authorization"), "Bearer t");
  EXPECT_EQ(target.LastRequest().Path, "/t");
  EXPECT_FALSE(target.LastRequest().HasHeader("Authorization"));
  // No Referer anywhere: the path and query stay with their origin.
  for (const auto& r : server.Requests()) EXPECT_FALSE(r.HasHeader("Referer")) << r.Target;
  EXPECT_FALSE(target.LastRequest().HasHeader("Referer"));

  // The 307 repeats both method and body. With the queue then empty, the server's default reply
  // ends the chain.
  server.Enqueue(Reply::Empty(307).With("Location", "/again"));
  auto put = PutRequest(server.URL("/p"));
  put.Body("kept body");
  auto kept = Send(std::move(put));
  ASSERT_TRUE(kept.ok());
  EXPECT_FALSE(kept->OtherOrigin);
  EXPECT_EQ(server.LastRequest().Method, "PUT");
  EXPECT_EQ(server.LastRequest().Body, "kept body");

  // From here each answer points back to the same path, so nothing but the limit on redirects can
  // end the exchange.
  server.SetHandler([&](const test::RecordedRequest&) { return Reply::Empty(302).With("Location", "/loop"); });
  auto loop = Send(GetRequest(server.URL("/loop")));
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error().text(), "Get \"" + server.URL("/loop") + "\": stopped after 10 redirects");
}

// A write answered by 301, 302 or 303 is never changed into a GET that drops it: within its
// origin it goes again as it was, elsewhere the redirect is an error and nothing is sent there.
TEST_F(TransportTest, WriteAnsweredBySeeOther) {
  HttpServer server;
  HttpServer other;
  for (const int code : {301, 302, 303}) {
    for (const char* method : {"POST", "PATCH", "DELETE"}) {
      // Adds the code and the method to any failure message, as the same checks run for nine
      // combinations.
      SCOPED_TRACE(std::to_string(code) + " " + method);
      server.Enqueue(Reply::Empty(code).With("Location", "/v1/moved"));
      auto same = Send(NewRequest(server.URL("/v1/start")).Method(method).Body("{\"n\":1}"));
      ASSERT_TRUE(same.ok()) << same.error().text();
      EXPECT_EQ(server.LastRequest().Method, method);
      EXPECT_EQ(server.LastRequest().Path, "/v1/moved");
      EXPECT_EQ(server.LastRequest().Body, "{\"n\":1}");

      server.Enqueue(Reply::Empty(code).With("Location", other.URL("/v1/moved")));
      auto away = Send(NewRequest(server.URL("/v1/start")).Method(method).Body("{}"));
      ASSERT_FALSE(away.ok());
      // The method appears twice: as a word in front, "Post" for POST, and in capitals near the
      // end.
      EXPECT_EQ(away.error().text(), OpOfMethod(method) + " \"" + server.URL("/v1/start") +
                                         "\": refused to follow the redirect to \"" + other.URL("/v1/moved") +
                                         "\": the answer " + std::to_string(code) + " to a " + method +
                                         " leads to another origin");
    }
  }
  // Counted after all nine rounds, so a single request that slipped through in one of them would
  // show.
  EXPECT_EQ(other.RequestCount(), 0u);
}

TEST_F(TransportTest, RedirectsOutOfTheOrigin) {
  ScopedEnv trust({{"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}});
  // Both TLS servers present the certificate that the trusted authority covers, so a refusal below
  // comes from the redirect rules and not from a certificate check.
  HttpServer secure(HttpServer::Tls("server"));
  HttpServer other_port(HttpServer::Tls("server"));
  HttpServer plain;
  // Takes the request by value, so a temporary can be passed in and comes back with both fields
  // set. Cookie counts as a credential just as Authorization does.
  auto with_credentials = [](Request request) {
    request.Set("Authorization", "Bearer t").Set("Cookie", "s=1");
    return request;
  };

  // Same host, another port: followed, without the credentials.
  secure.Enqueue(Reply::Empty(302).With("Location", other_port.URL("/elsewhere")));
  ASSERT_TRUE(Send(with_credentials(GetRequest(secure.URL("/a")))).ok());
  EXPECT_EQ(other_port.LastRequest().Path, "/elsewhere");
  EXPECT_FALSE(other_port.LastRequest().HasHeader("Authorization"));
  EXPECT_FALSE(other_port.LastRequest().HasHeader("Cookie"));

  // From https to plain http: refused, and the plain listener hears nothing.
  secure.Enqueue(Reply::Empty(302).With("Location", plain.URL("/clear")));
  auto down = Send(with_credentials(GetRequest(secure.URL("/b"))));
  ASSERT_FALSE(down.ok());
  EXPECT_EQ(down.error().text(), "Get \"" + secure.URL("/b") + "\": refused to follow the redirect to \"" +
                                     plain.URL("/clear") + "\": it leaves https for plain http");
  EXPECT_EQ(plain.RequestCount(), 0u);

  // A request kept to its origin: a 307 elsewhere is not re-posted; within the origin it is.
  auto kept = [&](std::string url) {
    auto post = with_credentials(PostRequest(std::move(url)));
    // The scope belongs to the request, not to the client, so it is set anew on each post.
    post.Body("grant=secret").Redirects(RedirectScope::kSameOrigin);
    return Send(std::move(post));
  };
  // The first redirect of this test has already reached other_port, so its count is compared with
  // this value and not with zero.
  const std::size_t before = other_port.RequestCount();
  secure.Enqueue(Reply::Empty(307).With("Location", other_port.URL("/token")));
  auto away = kept(secure.URL("/token"));
  ASSERT_FALSE(away.ok());
  EXPECT_EQ(away.error().text(), "Post \"" + secure.URL("/token") + "\": refused to follow the redirect to \"" +
                                     other_port.URL("/token") + "\": the request may not leave its origin");
  EXPECT_EQ(other_port.RequestCount(), before);
  // Same status and same scope as before, but a target within the origin: now the body and the
  // credentials both go again.
  secure.Enqueue(Reply::Empty(307).With("Location", "/token2"));
  ASSERT_TRUE(kept(secure.URL("/token")).ok());
  EXPECT_EQ(secure.LastRequest().Path, "/token2");
  EXPECT_EQ(secure.LastRequest().Body, "grant=secret");
  EXPECT_EQ(secure.LastRequest().Header("Authorization"), "Bearer t");
}

// A kept-alive connection that the peer closes after reading a request, without answering:
// libcurl would send the request again on a new connection. A GET may go again; a write must
// not, since the peer may have acted on it.
TEST_F(TransportTest, WriteIsNeverSentTwiceOnADeadConnection) {
  const struct {
    const char* method;
    bool sent_again;
  } cases[] = {{"GET", true}, {"POST", false}, {"PATCH", false}, {"DELETE", false}, {"PUT", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // The first reply leaves the connection open, so /second goes out on it and meets the close.
    // The third reply is there for a repeat: a GET uses it and makes three requests, while a write
    // stops at two.
    RawHttpServer raw;
    raw.Enqueue("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false);
    raw.Enqueue("", true);  // reads the request, then closes without a byte
    raw.Enqueue("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", true);
    ASSERT_TRUE(Send(GetRequest(raw.URL("/first"))).ok());
    // The GET gets an empty body, as an ordinary GET has none; each write carries "{}".
    auto res = Send(NewRequest(raw.URL("/second")).Method(c.method).Body(std::string(c.method) == "GET" ? "" : "{}"));
    const auto requests = raw.Requests();
    if (c.sent_again) {
      ASSERT_TRUE(res.ok()) << res.error().text();
      EXPECT_EQ(requests.size(), 3u);
      continue;
    }
    ASSERT_FALSE(res.ok());
    // A kind of its own, apart from kDial: here the request did go out, so the caller cannot know
    // whether it took effect.
    EXPECT_EQ(KindOf(res.error()), TransportErrorKind::kLostBeforeStatus);
    EXPECT_EQ(res.error().as<URLError>()->Cause().text(),
              "the connection closed after the request went out, before any answer came; it is not sent again, "
              "since the server may have acted on it");
    // These are /first and the single attempt at /second.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].rfind(std::string(c.method) + " /second ", 0), 0u) << requests[1];
  }
}

TEST_F(TransportTest, RequestTooLargeForTheLibrary) {
  HttpServer server;
  // A paging token of 1.2 MB: libcurl would give up as if memory had run out.
  auto res = Send(GetRequest(server.URL("/v1/velora_gateways?start=" + std::string(1'200'000, 'a'))));
  // The 1,200,000 letters alone exceed the limit of 1,000,000 quoted in the error. The request is
  // turned away before it is sent, which is why the server counts none.
  ASSERT_FALSE(res.ok());
  const std::string text = res.error().text();
  EXPECT_NE(text.find("the request is too large: its URL and header fields come to "), std::string::npos);
  EXPECT_NE(text.find(" bytes, over the limit of 1000000"), std::string::npos);
  // The text begins with the URL, so left uncut it would run to more than 1.2 million characters.
  EXPECT_LT(text.size(), 2000u) << "the URL is shown cut";
  EXPECT_EQ(server.RequestCount(), 0u);
  // Just under the limit, it goes out.
  auto fits = Send(GetRequest(server.URL("/v1/velora_gateways?start=" + std::string(900'000, 'a'))));
  // Only the first 300 characters are printed on failure, because the text may contain the long
  // URL.
  EXPECT_TRUE(fits.ok()) << fits.error().text().substr(0, 300);
}

// A bound longer than the clock can measure is no bound, never one that has already passed.
TEST_F(TransportTest, HugeIdleBoundIsNone) {
  HttpServer server;
  // The third value is the largest signed 64-bit number and the fourth does not fit into 64 bits
  // at all, so reading the number has to cope with overflow as well as the arithmetic done with
  // it.
  for (const char* value : {"922337203685", "9223372036", "9223372036854775807", "99999999999999999999999"}) {
    ScopedEnv idle({{"KAVEXCLOUD_HTTP_IDLE_TIMEOUT", std::string(value)}});
    auto res = Send(GetRequest(server.URL("/x")));
    EXPECT_TRUE(res.ok()) << value << ": " << res.error().text();
  }
}

TEST_F(TransportTest, UnsupportedScheme) {
  // The scheme is judged first: the error speaks of the protocol and not of a refused connection.
  auto res = Send(GetRequest("ftp://127.0.0.1/file"));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(res.error().text(), "Get \"ftp://127.0.0.1/file\": unsupported protocol scheme \"ftp\"");
}

TEST_F(TransportTest, MissingLibraryIsAClearError) {
  // The HTTP library is loaded at run time, so its absence is an ordinary error with a kind of its
  // own. The text names the library, and the loader's reason follows the last colon.
  auto err = testing::TryLoadHttpLibrary("libvg-no-such-library.so.9");
  ASSERT_TRUE(err.is<TransportError>());
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportErrorKind::kUnavailable);
  EXPECT_EQ(err.text().rfind("HTTP support is unavailable: cannot load libvg-no-such-library.so.9: ", 0), 0u)
      << err.text();
  // A library without the HTTP symbols.
  EXPECT_NE(testing::TryLoadHttpLibrary("libz.so.1").text().find("has no symbol curl_global_init"), std::string::npos);
}

class ProxyTest : public TransportTest {
 protected:
  test::ForwardProxy proxy;
};

TEST_F(ProxyTest, ProxyFromTheEnvironmentForEachRequest) {
  // Without a running proxy, the sends below would fail in a way that looks like a fault of the
  // transport.
  ASSERT_TRUE(proxy.Running());
  HttpServer server;
  // tinyproxy marks what it forwards with a Via field.
  auto via = [&](std::map<std::string, std::optional<std::string>> vars) {
    // Lasts until the lambda returns, so the variables of one call do not reach the next. The last
    // call, with an empty map, depends on this: no proxy may be left over.
    ScopedEnv set(std::move(vars));
    auto res = Send(GetRequest(server.URL("/x")));
    EXPECT_TRUE(res.ok()) << res.error().text();
    return server.LastRequest().HasHeader("Via");
  };
  EXPECT_TRUE(via({{"HTTP_PROXY", proxy.URL()}}));
  EXPECT_TRUE(via({{"http_proxy", proxy.URL()}}));
  // This variable is for https URLs only, so a request to an http URL goes direct.
  EXPECT_FALSE(via({{"HTTPS_PROXY", proxy.URL()}}));
  // A proxy is set here, but the host is listed as an exception; the star in the next call exempts
  // every host.
  EXPECT_FALSE(via({{"HTTP_PROXY", proxy.URL()}, {"NO_PROXY", "127.0.0.1"}}));
  EXPECT_FALSE(via({{"http_proxy", proxy.URL()}, {"no_proxy", "*"}}));
  EXPECT_FALSE(via({}));
}

TEST_F(ProxyTest, HttpsGoesThroughATunnel) {
  ASSERT_TRUE(proxy.Running());
  HttpServer server(HttpServer::Tls("server"));
  // The tunnel carries TLS from end to end. The service's own certificate is still checked, so the
  // authority is needed next to the proxy.
  ScopedEnv set({{"HTTPS_PROXY", proxy.URL()}, {"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}});
  auto res = Send(GetRequest(server.URL("/secure")));
  ASSERT_TRUE(res.ok()) << res.error().text();
  EXPECT_EQ(server.LastRequest().Path, "/secure");
  // The CONNECT line in the proxy's log is the proof. A Via field cannot serve here, since the
  // proxy sees only encrypted bytes inside the tunnel.
  EXPECT_NE(proxy.Log().find("CONNECT " + server.HostPort()), std::string::npos) << proxy.Log();
}

// An https proxy whose certificate is not trusted: the failure is the proxy's, and says so.
TEST_F(TransportTest, UntrustedHttpsProxyIsNamed) {
  HttpServer service(HttpServer::Tls("server"));
  // An ordinary TLS server can play the proxy: the handshake with it already fails on its
  // certificate, before any tunnel is asked for.
  HttpServer proxy(HttpServer::Tls("self-signed"));
  // The user and password give the search for "pw" below something to find if they leaked. The
  // error's Proxy() holds the host and port alone.
  ScopedEnv set(
      {{"HTTPS_PROXY", "https://user:pw@" + proxy.HostPort()}, {"SSL_CERT_FILE", HttpServer::CertPath("ca.pem")}});
  auto res = Send(GetRequest(service.URL("/v1")));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(KindOf(res.error()), TransportErrorKind::kCertificateUnknownAuthority) << res.error().text();
  EXPECT_EQ(res.error().as<URLError>()->Cause().as<TransportError>()->Proxy(), proxy.HostPort());
  // Whoever shows the text as it is (the token refresh's failure) names the proxy, not its password.
  EXPECT_EQ(res.error().as<URLError>()->Cause().text().rfind("the proxy " + proxy.HostPort() + ": ", 0), 0u)
      << res.error().text();
  // Searches the whole text, including the part in front of the cause.
  EXPECT_EQ(res.error().text().find("pw"), std::string::npos);
  EXPECT_EQ(service.RequestCount(), 0u);
  // The service's own certificate, reached directly, is no proxy's.
  ScopedEnv direct({{"HTTPS_PROXY", std::nullopt}});
  HttpServer untrusted(HttpServer::Tls("self-signed"));
  auto own = Send(GetRequest(untrusted.URL("/v1")));
  ASSERT_FALSE(own.ok());
  // An empty string means that no proxy was at fault.
  EXPECT_EQ(own.error().as<URLError>()->Cause().as<TransportError>()->Proxy(), "");
}

TEST_F(ProxyTest, UnreachableProxyIsNotADialFailure) {
  HttpServer server;
  // Nothing listens on the free port, while the service itself is running, so only the proxy can
  // be at fault. An unreachable service would give kDial instead.
  ScopedEnv set({{"HTTP_PROXY", "http://127.0.0.1:" + std::to_string(test::FreePort())}});
  auto res = Send(GetRequest(server.URL("/x")));
  ASSERT_FALSE(res.ok());
  EXPECT_EQ(KindOf(res.error()), TransportErrorKind::kProxyConnect);
}

}  // namespace
}  // namespace vg::kit::rest
