/*
 * Gives tests real loopback servers and records what clients send. HttpServer wraps httplib, whose
 * threads turn a request into a RecordedRequest, pass it to Answer and send back the resulting
 * Reply. RawHttpServer has one thread that takes connections in turn, finds the end of a request
 * itself and writes queued bytes unchanged. ForwardProxy forks tinyproxy and waits for its port to
 * open. In both servers a mutex guards the recorded requests and queued answers, which test and
 * server threads share, so an answer must be queued before the request it is meant for is sent.
 */
#include "support/http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vg::test {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // The sizes must match first, because std::equal reads as many characters from b as a holds. The
  // casts are needed since tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// Reads back the port the kernel picked when the socket was bound to port 0.
int BoundPort(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const auto addr = Loopback(port);
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Reads more bytes into `buffer`; false on end of stream, error, 5 s of silence or `stop`.
bool ReadMore(int fd, std::string& buffer, const std::atomic<bool>& stop) {
  pollfd p{fd, POLLIN, 0};
  int ready = 0;
  // Waits in slices of 20 ms, at most 250 of them, so that a change of `stop` is noticed within
  // one slice rather than after the full 5 s.
  for (int waited = 0; ready == 0 && waited < 5000 && !stop; waited += 20) ready = poll(&p, 1, 20);
  if (ready <= 0) return false;
  char chunk[4096];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n <= 0) return false;
  buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// The length of the first complete request in `buffer`, or 0 while it is incomplete.
std::size_t CompleteRequest(const std::string& buffer) {
  const auto head_end = buffer.find("\r\n\r\n");
  if (head_end == std::string::npos) return 0;
  const std::size_t body_start = head_end + 4;
  std::string head = buffer.substr(0, head_end);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head.find("transfer-encoding: chunked") != std::string::npos) {
    // The search starts two bytes before the body so that the line break ending the head can also
    // be the one before the last chunk. With the head's end at 40 the body starts at 44; an empty
    // body "0\r\n\r\n" is matched from 42, and 42 + 7 gives 49, just past it.
    const auto end = buffer.find("\r\n0\r\n\r\n", body_start - 2);
    return end == std::string::npos ? 0 : end + 7;
  }
  std::size_t length = 0;
  // Without a Content-Length the request ends at the blank line. With the head's end at 60 and a
  // length of 10, the body starts at 64 and the request is complete once 74 bytes are there; bytes
  // beyond that belong to the next request.
  if (const auto at = head.find("content-length:"); at != std::string::npos) {
    length = std::strtoull(head.c_str() + at + 15, nullptr, 10);
  }
  return buffer.size() >= body_start + length ? body_start + length : 0;
}

}  // namespace

std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : Headers) {
    if (SameName(key, name)) return value;
  }
  return "";
}

std::vector<std::string> RecordedRequest::HeaderValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : Headers) {
    if (SameName(key, name)) values.push_back(value);
  }
  return values;
}

// Tells a field sent with an empty value from one not sent, which Header cannot do.
bool RecordedRequest::HasHeader(std::string_view name) const {
  return std::any_of(Headers.begin(), Headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// The socket is closed again so that the caller can bind the port itself; nothing reserves it in
// between.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const auto addr = Loopback(0);
  bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int port = BoundPort(fd);
  close(fd);
  return port;
}

// ---------------------------------------------------------------------------------------
// HttpServer

struct HttpServer::Impl {
  // Held through the base class so that an SSLServer can take its place.
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
};

HttpServer::TlsFiles HttpServer::Tls(const std::string& name) {
  return {CertPath(name + ".pem"), CertPath(name + ".key")};
}

std::string HttpServer::CertPath(const std::string& file) { return std::string(VG_TEST_DATA_DIR) + "/certs/" + file; }

HttpServer::HttpServer() : HttpServer(TlsFiles{}) {}

// An empty Cert selects plain HTTP, which is how the default constructor gets its server.
HttpServer::HttpServer(const TlsFiles& tls) : impl_(std::make_unique<Impl>()), tls_(!tls.Cert.empty()) {
  if (tls_) {
    impl_->server = std::make_unique<httplib::SSLServer>(tls.Cert.c_str(), tls.Key.c_str());
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  auto& server = *impl_->server;
  if (!server.is_valid()) {
    ADD_FAILURE() << "test server could not load " << tls.Cert;
    return;
  }
  // Lets one connection carry many requests, so that comparing RemotePort values shows whether the
  // client reused its connection.
  server.set_keep_alive_max_count(1000);
  server.set_tcp_nodelay(true);
  // Runs on the library's threads, possibly for several requests at once, so shared state is
  // reached through Answer, which locks.
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.Method = req.method;
    r.Target = req.target;
    r.Path = req.path;
    if (const auto q = req.target.find('?'); q != std::string::npos) r.Query = req.target.substr(q + 1);
    r.Version = req.version;
    for (const auto& [key, value] : req.headers) {
      // The server library adds the peer's addresses as pseudo fields.
      if (key == "REMOTE_ADDR" || key == "REMOTE_PORT" || key == "LOCAL_ADDR" || key == "LOCAL_PORT") continue;
      r.Headers.emplace_back(key, value);
    }
    r.Body = req.body;
    for (const auto& [name, part] : req.files)
      r.Parts.push_back({name, part.filename, part.content_type, part.content});
    r.RemotePort = req.remote_port;
    // The request is recorded before the delay, so a test can see it while the client still waits.
    // The sleep holds no lock.
    const Reply reply = Answer(r);
    if (reply.Delay.count() > 0) std::this_thread::sleep_for(reply.Delay);
    res.status = reply.Status;
    for (const auto& [key, value] : reply.Headers) res.set_header(key.c_str(), value);
    if (reply.Chunked) {
      // The provider runs after this handler has returned and `reply` is gone, so it shares
      // ownership of a copy of the body. An empty body skips the write, since a zero-length chunk
      // is what ends a chunked message.
      auto body = std::make_shared<std::string>(reply.Body);
      res.set_chunked_content_provider(reply.ContentType, [body](size_t, httplib::DataSink& sink) {
        if (!body->empty()) sink.write(body->data(), body->size());
        sink.done();
        return true;
      });
    } else if (!reply.Body.empty()) {
      res.set_content(reply.Body, reply.ContentType.c_str());
    }
  };
  const std::string all = ".*";
  server.Get(all, handle);
  server.Post(all, handle);
  server.Put(all, handle);
  server.Patch(all, handle);
  server.Delete(all, handle);
  server.Options(all, handle);
  // Binding here, before the thread starts, means that port_ is final before a request can arrive
  // and URL is usable once the constructor returns.
  port_ = server.bind_to_any_port("127.0.0.1");
  impl_->thread = std::thread([&server] { server.listen_after_bind(); });
  // Waits up to 500 times 2 ms, about 1 s, for the accept loop, because stop() acts on a server
  // that is already running.
  for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Stop() {
  // A test may call Stop early and the destructor calls it again; the thread is no longer joinable
  // by then.
  if (!impl_ || !impl_->server) return;
  impl_->server->stop();
  // The server library lets an idle keep-alive connection linger until its time-out; the
  // client's connection cache keeps it open. Shutting down the server's end of every
  // connection ends the wait at once.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // Matches on the local port. A client socket in this same process has the server's port as its
    // peer and a different local one, so it is left alone. Descriptors that are not sockets fail
    // getsockname.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET &&
        ntohs(addr.sin_port) == port_) {
      // Shut down but not closed, because the library still owns the descriptor and closes it
      // itself.
      shutdown(fd, SHUT_RDWR);
    }
  }
  if (impl_->thread.joinable()) impl_->thread.join();
}

std::string HttpServer::URL(std::string_view path) const {
  return std::string(tls_ ? "https://" : "http://") + HostPort() + std::string(path);
}

std::string HttpServer::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

void HttpServer::Enqueue(Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_.push_back(std::move(reply));
}

void HttpServer::SetHandler(std::function<Reply(const RecordedRequest&)> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handler_ = std::move(handler);
}

Reply HttpServer::Answer(const RecordedRequest& request) {
  std::function<Reply(const RecordedRequest&)> handler;
  {
    // Recording the request and taking its reply under one lock keeps the two in step: with
    // parallel requests, the first one recorded still gets the first reply queued.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    if (!replies_.empty()) {
      Reply reply = std::move(replies_.front());
      replies_.pop_front();
      return reply;
    }
    // Copied so that it can be called after the lock is released. A handler may then call Requests
    // or Enqueue, which would deadlock on this non-recursive mutex, but it must guard its own
    // state against parallel calls.
    handler = handler_;
  }
  return handler ? handler(request) : Reply::Empty(200);
}

std::vector<RecordedRequest> HttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

RecordedRequest HttpServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.empty() ? RecordedRequest() : requests_.back();
}

std::size_t HttpServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

// ---------------------------------------------------------------------------------------
// RawHttpServer

RawHttpServer::RawHttpServer() {
  // Close-on-exec keeps the listening socket out of programs the tests start, which would
  // otherwise hold the port open.
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const auto addr = Loopback(0);
  if (bind(listen_fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_fd_, 16) != 0) {
    ADD_FAILURE() << "raw test server could not listen";
    return;
  }
  port_ = BoundPort(listen_fd_);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  stop_ = true;
  // The thread is joined before the socket is closed, so it cannot poll a descriptor number that
  // has since been reused.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
}

void RawHttpServer::Enqueue(std::string response, bool close) {
  std::lock_guard<std::mutex> lock(mutex_);
  responses_.emplace_back(std::move(response), close);
}

std::string RawHttpServer::URL(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> RawHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t RawHttpServer::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

void RawHttpServer::Serve() {
  for (;;) {
    if (stop_) return;
    pollfd p{listen_fd_, POLLIN, 0};
    // The short time-out brings the loop back to its check of stop_.
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++connections_;
    }
    // Connections are served one after another: one left open by the client delays the next until
    // it closes or is silent for 5 s.
    Handle(fd);
    close(fd);
  }
}

void RawHttpServer::Handle(int fd) {
  // Kept across requests, since one read may also bring the start of the next request.
  std::string buffer;
  for (;;) {
    std::size_t length = 0;
    while ((length = CompleteRequest(buffer)) == 0) {
      if (!ReadMore(fd, buffer, stop_)) return;
    }
    std::pair<std::string, bool> response;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(buffer.substr(0, length));
      // The request is already recorded here; returning makes Serve close the connection, which
      // the client sees as dropped without an answer.
      if (responses_.empty()) return;
      response = std::move(responses_.front());
      responses_.pop_front();
    }
    buffer.erase(0, length);
    std::size_t done = 0;
    // A write may take just part of the bytes, so it is repeated from where the last one ended.
    while (done < response.first.size()) {
      const ssize_t n = write(fd, response.first.data() + done, response.first.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
    if (response.second) return;
  }
}

// ---------------------------------------------------------------------------------------
// ForwardProxy

ForwardProxy::ForwardProxy() {
  // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
  char pattern[] = "/tmp/vg-proxy-XXXXXX";
  dir_ = mkdtemp(pattern);
  port_ = FreePort();
  {
    // The inner scope closes the stream, so the configuration is fully on disk before tinyproxy
    // reads it.
    std::ofstream conf(dir_ + "/tinyproxy.conf");
    conf << "Port " << port_ << "\n"
         << "Listen 127.0.0.1\n"
         << "Timeout 30\n"
         << "MaxClients 20\n"
         << "Allow 127.0.0.1\n"
         << "LogLevel Connect\n"
         << "LogFile \"" << dir_ << "/tinyproxy.log\"\n";
  }
  // Made before the fork: allocating in the child of a threaded program can deadlock.
  const std::string output_path = dir_ + "/output";
  const std::string conf = dir_ + "/tinyproxy.conf";
  pid_ = fork();
  if (pid_ == 0) {
    const int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    // With -d tinyproxy stays in the foreground, so pid_ remains the proxy's own process and its
    // messages reach the output file.
    execlp("tinyproxy", "tinyproxy", "-d", "-c", conf.c_str(), static_cast<char*>(nullptr));
    // _exit skips the exit handlers and buffered output inherited from the test program.
    _exit(127);
  }
  // Tries for about 5 s, 250 times 20 ms. A child that has already exited, as with status 127 when
  // tinyproxy is not installed, ends the wait early.
  for (int i = 0; i < 250; ++i) {
    if (Accepts(port_)) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream output(dir_ + "/output");
  std::stringstream text;
  text << output.rdbuf();
  ADD_FAILURE() << "tinyproxy did not start: " << text.str();
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  // Makes Running false and keeps the destructor from signalling a process that is gone.
  pid_ = -1;
}

ForwardProxy::~ForwardProxy() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waits for the proxy to end before its directory is removed, so that it no longer writes
    // there.
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ForwardProxy::URL() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string ForwardProxy::Log() const {
  std::ifstream log(dir_ + "/tinyproxy.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

// ---------------------------------------------------------------------------------------
// ScopedEnv

ScopedEnv::ScopedEnv(std::map<std::string, std::optional<std::string>> vars) {
  for (const auto& [name, value] : vars) {
    const char* old = std::getenv(name.c_str());
    // Copied at once, since setenv may invalidate the pointer from getenv. nullopt marks a
    // variable that was not set, as distinct from one set to "".
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

ScopedEnv::~ScopedEnv() {
  // A variable that was "1" and removed for the scope becomes "1" again; one that did not exist is
  // removed. Nested scopes restore correctly when they end in reverse order.
  for (const auto& [name, value] : saved_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

}  // namespace vg::test
