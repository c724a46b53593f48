// Real servers on 127.0.0.1 for tests that make HTTP exchanges: no mock of the transport.
//
//   HttpServer     plain HTTP or HTTPS (certificates from tests/data/certs) on a free port;
//                  records every request and answers with scripted replies or a handler.
//   RawHttpServer  plain TCP; answers each request with bytes given verbatim, for wire details
//                  an ordinary server will not produce (a reason text of its own, a dropped
//                  connection, a malformed answer).
//   ForwardProxy   a real forward proxy (tinyproxy) on a free port, with its log.
//   ScopedEnv      sets or removes environment variables for the life of a scope.
//
// Typical use:
//   vg::test::HttpServer server;                       // or HttpServer(HttpServer::Tls("server"))
//   server.Enqueue(vg::test::Reply::Json(200, R"({"id":"x"})"));
//   ... send to server.URL("/v1/velora_gateways") ...
//   EXPECT_EQ(server.LastRequest().Header("Authorization"), "Bearer t");
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vg::test {

struct RecordedRequest {
  std::string Method;
  std::string Target;   // path and query exactly as sent on the request line
  std::string Path;     // decoded
  std::string Query;    // the raw text after "?", or ""
  std::string Version;  // HTTP/1.1
  // Header fields (names as sent), grouped by name in case-insensitive order, the values of
  // one name in the order received.
  std::vector<std::pair<std::string, std::string>> Headers;
  // The body; a multipart/form-data body is parsed by the server into Parts instead.
  std::string Body;
  struct Part {
    std::string Name;
    std::string Filename;
    std::string ContentType;
    std::string Content;
  };
  std::vector<Part> Parts;
  // The client side's port: two requests with the same port came over one connection.
  int RemotePort = -1;

  // The first value of a field (name compared without case), or "".
  std::string Header(std::string_view name) const;
  std::vector<std::string> HeaderValues(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

struct Reply {
  int Status = 200;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  // Content type of a non-empty body.
  std::string ContentType = "application/json";
  // Sends the body in chunks (Transfer-Encoding: chunked) instead of with a Content-Length.
  bool Chunked = false;
  // Waits this long before answering.
  std::chrono::milliseconds Delay{0};

  static Reply Json(int status, std::string body) { return Reply{status, {}, std::move(body)}; }
  static Reply Empty(int status) { return Reply{status, {}, ""}; }
  Reply& With(std::string name, std::string value) {
    Headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

class HttpServer {
 public:
  struct TlsFiles {
    std::string Cert;
    std::string Key;
  };
  // The pair tests/data/certs/<name>.pem and <name>.key: "server" (127.0.0.1 and localhost,
  // signed by ca.pem), "other-host" (other.example), "expired", "self-signed".
  static TlsFiles Tls(const std::string& name);
  // tests/data/certs/<file>, e.g. CertPath("ca.pem") for SSL_CERT_FILE.
  static std::string CertPath(const std::string& file);

  // A plain HTTP server.
  HttpServer();
  // An HTTPS server with the given certificate.
  explicit HttpServer(const TlsFiles& tls);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https) followed by `path`.
  std::string URL(std::string_view path = "") const;
  // "127.0.0.1:<port>"
  std::string HostPort() const;

  // Replies for the next requests, in order. When none is queued, the handler answers; with
  // no handler, 200 with an empty body.
  void Enqueue(Reply reply);
  void SetHandler(std::function<Reply(const RecordedRequest&)> handler);

  std::vector<RecordedRequest> Requests() const;
  RecordedRequest LastRequest() const;  // an empty record when there was none
  std::size_t RequestCount() const;

  void Stop();

 private:
  struct Impl;
  Reply Answer(const RecordedRequest& request);

  std::unique_ptr<Impl> impl_;
  bool tls_ = false;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::deque<Reply> replies_;
  std::function<Reply(const RecordedRequest&)> handler_;
};

class RawHttpServer {
 public:
  RawHttpServer();
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  // The bytes to answer the next request with; with `close`, the connection is closed after
  // them. With nothing queued the connection is closed without an answer.
  void Enqueue(std::string response, bool close = true);

  int Port() const { return port_; }
  std::string URL(std::string_view path = "") const;
  // Each request as received: head and body (a chunked body is kept in its chunked form).
  std::vector<std::string> Requests() const;
  std::size_t Connections() const;

 private:
  void Serve();
  void Handle(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::deque<std::pair<std::string, bool>> responses_;
  std::vector<std::string> requests_;
  std::size_t connections_ = 0;
  std::thread thread_;
};

class ForwardProxy {
 public:
  // Starts tinyproxy on a free loopback port; fails the current test when it cannot.
  ForwardProxy();
  ~ForwardProxy();
  ForwardProxy(const ForwardProxy&) = delete;
  ForwardProxy& operator=(const ForwardProxy&) = delete;

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>", the value for HTTP_PROXY / HTTPS_PROXY.
  std::string URL() const;
  // The proxy's log so far (one line per connection and request, CONNECT lines included).
  std::string Log() const;

 private:
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Sets (or, with nullopt, removes) environment variables and restores them at the end of
// the scope.
class ScopedEnv {
 public:
  explicit ScopedEnv(std::map<std::string, std::optional<std::string>> vars);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
int FreePort();

}  // namespace vg::test
