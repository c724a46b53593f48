// What the simulator observed: accepted connections and TLS handshakes per listener, requests
// by status, token grants, and a bounded log of recent service requests for tests to inspect.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace vg::tools::simulator {

struct ListenerCounters {
  int port = 0;
  std::atomic<std::uint64_t> connections_accepted{0};
  std::atomic<std::uint64_t> tls_handshakes{0};  // full handshakes and resumptions together
  std::atomic<std::uint64_t> tls_resumed{0};
};

class Stats {
 public:
  ListenerCounters http;
  ListenerCounters https;

  void CountResponse(int status);
  void CountGrant(const std::string& grant_type);
  nlohmann::ordered_json ToJson(bool http_enabled, bool https_enabled) const;
  void Reset();

 private:
  mutable std::mutex mutex_;
  std::uint64_t requests_ = 0;
  std::map<int, std::uint64_t> statuses_;
  std::map<std::string, std::uint64_t> grants_;
};

class RequestLog {
 public:
  explicit RequestLog(std::size_t capacity = 1000) : capacity_(capacity) {}
  void Add(nlohmann::ordered_json entry);
  nlohmann::ordered_json ToJson() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::size_t capacity_;
  std::deque<nlohmann::ordered_json> entries_;
};

}  // namespace vg::tools::simulator
