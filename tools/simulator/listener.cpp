#include "simulator/listener.hpp"

#include <openssl/ssl.h>

#include <chrono>
#include <cstdio>

#include "simulator/admin_api.hpp"
#include "simulator/http_util.hpp"
#include "simulator/identity_api.hpp"
#include "simulator/service_api.hpp"
#include "simulator/wire.hpp"

namespace vg::tools::simulator {
namespace {

constexpr const char* kFaultHeader = "X-Vg-Sim-Fault";

// Every accepted connection becomes one task of the server's queue: counting the tasks counts
// the connections.
class CountingPool : public httplib::ThreadPool {
 public:
  CountingPool(std::size_t threads, std::atomic<std::uint64_t>& counter) : ThreadPool(threads), counter_(counter) {}
  void enqueue(std::function<void()> fn) override {
    ++counter_;
    ThreadPool::enqueue(std::move(fn));
  }

 private:
  std::atomic<std::uint64_t>& counter_;
};

// OpenSSL's info callback has no user pointer; there is one TLS listener per process.
ListenerCounters* g_tls_counters = nullptr;

void OnTlsInfo(const SSL* ssl, int where, int) {
  // TLS 1.3 reports HANDSHAKE_DONE again for post-handshake messages; count each session once.
  if (!(where & SSL_CB_HANDSHAKE_DONE) || !g_tls_counters) return;
  static const int kCounted = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  if (SSL_get_ex_data(ssl, kCounted)) return;
  SSL_set_ex_data(const_cast<SSL*>(ssl), kCounted, const_cast<char*>("counted"));
  ++g_tls_counters->tls_handshakes;
  if (SSL_session_reused(ssl)) ++g_tls_counters->tls_resumed;
}

bool IsAdmin(const httplib::Request& req) { return req.path.rfind("/__sim/", 0) == 0; }

Json LogEntry(Simulator& sim, const httplib::Request& req, const httplib::Response& res) {
  Json headers = Json::object();
  for (const auto& [name, value] : req.headers) {
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
    // The log is for tests to read; it keeps the scheme of a credential, never the credential.
    const std::string shown = name == "Authorization" ? value.substr(0, value.find(' ')) + " [hidden]" : value;
    headers[name].push_back(shown);
  }
  Json entry{{"method", req.method}, {"target", req.target},          {"path", req.path},
             {"status", res.status}, {"headers", std::move(headers)}, {"body", req.body}};
  if (auto seq = sim.identity.TokenSeq(req.get_header_value("Authorization"))) entry["token_seq"] = *seq;
  return entry;
}

void InstallHooks(httplib::Server& server, Simulator& sim, ListenerCounters& counters, int threads) {
  server.new_task_queue = [&counters, threads] {
    return new CountingPool(std::size_t(threads), counters.connections_accepted);
  };
  server.set_pre_routing_handler([&sim](const httplib::Request& req, httplib::Response& res) {
    // A request with neither Content-Length nor Transfer-Encoding has no body; the library would
    // wait for the connection to close instead (`curl -X POST URL` sends such a request). Its
    // body is read after this handler, so a length of 0 here is all it takes.
    if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
      const_cast<httplib::Request&>(req).headers.emplace("Content-Length", "0");
    }
    if (IsAdmin(req)) return httplib::Server::HandlerResponse::Unhandled;
    const auto fault = sim.faults.Take(req.method, req.path);
    if (!fault) return httplib::Server::HandlerResponse::Unhandled;
    if (fault->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delay_ms));
    res.status = fault->status;
    res.set_header(kFaultHeader, "1");
    if (!fault->body.empty()) res.set_content(fault->body, fault->content_type.c_str());
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty() || res.has_header(kFaultHeader)) return httplib::Server::HandlerResponse::Unhandled;
    const ApiError err(res.status, res.status == 404 ? "not_found" : "bad_request",
                       res.status == 404 ? "No such resource." : "The request cannot be served.");
    SendJson(res, res.status, VgerrorJson(err, NewTraceId()));
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_logger([&sim](const httplib::Request& req, const httplib::Response& res) {
    sim.stats.CountResponse(res.status);
    if (IsAdmin(req)) return;
    sim.log.Add(LogEntry(sim, req, res));
    if (sim.log_requests)
      std::fprintf(stderr, "vg-sim: %s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
  });
}

}  // namespace

util::Result<std::unique_ptr<Listener>> Listener::Open(Simulator& sim, const ListenerSettings& settings) {
  std::unique_ptr<Listener> listener(new Listener());
  ListenerCounters& counters = settings.tls ? sim.stats.https : sim.stats.http;
  if (settings.tls) {
    auto server = std::make_unique<httplib::SSLServer>(settings.cert_file.c_str(), settings.key_file.c_str());
    if (!server->is_valid()) {
      return util::Error::Text("cannot load the certificate " + settings.cert_file + " and key " + settings.key_file);
    }
    g_tls_counters = &counters;
    SSL_CTX_set_info_callback(server->ssl_context(), OnTlsInfo);
    listener->server_ = std::move(server);
  } else {
    listener->server_ = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *listener->server_;
  const std::string scheme = settings.tls ? "https" : "http";
  server.set_keep_alive_timeout(settings.keep_alive_seconds);
  server.set_keep_alive_max_count(std::size_t(settings.keep_alive_max_requests));
  server.set_payload_max_length(1 << 20);
  server.set_tcp_nodelay(true);  // answers go out in two writes (head, body); Nagle would hold the second
  InstallHooks(server, sim, counters, settings.threads);
  RegisterServiceRoutes(server, sim, scheme);
  RegisterIdentityRoutes(server, sim, scheme);
  RegisterAdminRoutes(server, sim);

  if (settings.port == 0) {
    listener->port_ = server.bind_to_any_port("127.0.0.1");
    if (listener->port_ < 0) return util::Error::Text("cannot bind a free port on 127.0.0.1");
  } else {
    if (!server.bind_to_port("127.0.0.1", settings.port)) {
      return util::Error::Text("cannot bind 127.0.0.1:" + std::to_string(settings.port));
    }
    listener->port_ = settings.port;
  }
  counters.port = listener->port_;
  return listener;
}

Listener::~Listener() { Stop(); }

void Listener::Start() {
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void Listener::Close() {
  if (thread_.joinable()) {
    // A stop that comes before the listening loop runs would be lost, and a join would hang.
    for (int i = 0; i < 200 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (server_) server_->stop();
}

void Listener::Stop() {
  Close();
  if (thread_.joinable()) thread_.join();
}

}  // namespace vg::tools::simulator
