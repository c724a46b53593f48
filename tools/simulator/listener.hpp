// One server socket on 127.0.0.1, plain or TLS, carrying every route of the simulator. It
// counts the connections it accepts and, with TLS, the handshakes it completes, and keeps
// connections alive between requests.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "simulator/simulator.hpp"
#include "util/result.hpp"

namespace vg::tools::simulator {

struct ListenerSettings {
  bool tls = false;
  int port = 0;  // 0: a free port chosen by the system
  std::string cert_file;
  std::string key_file;
  int threads = 8;
  int keep_alive_seconds = 5;
  int keep_alive_max_requests = 100;
};

class Listener {
 public:
  static util::Result<std::unique_ptr<Listener>> Open(Simulator& sim, const ListenerSettings& settings);
  ~Listener();

  int port() const { return port_; }
  void Start();
  // Stops accepting connections; requests in progress go on.
  void Close();
  // Closes and waits until every connection has ended.
  void Stop();

 private:
  Listener() = default;

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace vg::tools::simulator
