/*
 * Counts responses and token grants, renders the totals as JSON, and keeps a log of recent
 * entries. The listener counters are atomics handled outside the lock, while the request, status
 * and grant counts share the mutex of Stats. RequestLog has a mutex of its own.
 */
#include "simulator/stats.hpp"

namespace vg::tools::simulator {

using nlohmann::ordered_json;

void Stats::CountResponse(int status) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++requests_;
  ++statuses_[status];
}

void Stats::CountGrant(const std::string& grant_type) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++grants_[grant_type];
}

ordered_json Stats::ToJson(bool http_enabled, bool https_enabled) const {
  ordered_json out = ordered_json::object();
  if (http_enabled) {
    out["http"] = ordered_json{{"port", http.port}, {"connections_accepted", http.connections_accepted.load()}};
  }
  if (https_enabled) {
    out["https"] = ordered_json{{"port", https.port},
                                {"connections_accepted", https.connections_accepted.load()},
                                {"tls_handshakes", https.tls_handshakes.load()},
                                {"tls_resumed", https.tls_resumed.load()}};
  }
  // Taken only now because the atomics above do not need it; the listener figures may therefore be
  // slightly older than the counts below.
  std::lock_guard<std::mutex> lock(mutex_);
  out["requests"] = requests_;
  ordered_json statuses = ordered_json::object();
  // JSON keys must be strings. The map iterates in numeric order and ordered_json keeps it, so 200
  // comes before 404.
  for (const auto& [status, n] : statuses_) statuses[std::to_string(status)] = n;
  out["responses"] = std::move(statuses);
  ordered_json grants = ordered_json::object();
  for (const auto& [grant, n] : grants_) grants[grant] = n;
  out["token_grants"] = std::move(grants);
  return out;
}

// Leaves each port as it is, since that is not a count.
void Stats::Reset() {
  for (ListenerCounters* l : {&http, &https}) {
    l->connections_accepted = 0;
    l->tls_handshakes = 0;
    l->tls_resumed = 0;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  requests_ = 0;
  statuses_.clear();
  grants_.clear();
}

// Drops from the front after appending, so the oldest entries go first: with a capacity of 1000,
// the 1001st entry pushes out the first.
void RequestLog::Add(ordered_json entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back(std::move(entry));
  while (entries_.size() > capacity_) entries_.pop_front();
}

ordered_json RequestLog::ToJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  ordered_json out = ordered_json::array();
  for (const auto& e : entries_) out.push_back(e);
  return out;
}

void RequestLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

}  // namespace vg::tools::simulator
