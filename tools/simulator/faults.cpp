/*
 * Checks faults sent as JSON and keeps the armed ones, in the order they came, until requests use
 * them up. One mutex guards the list, since requests and admin calls can run on different threads.
 */
#include "simulator/faults.hpp"

namespace vg::tools::simulator {

util::Result<Fault> ParseFault(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("path") || !j["path"].is_string()) {
    return util::Error::Text("a fault needs at least a \"path\"");
  }
  try {
    Fault f;
    f.path = j["path"].get<std::string>();
    f.method = j.value("method", std::string());
    // An absent key takes the default, but a key of the wrong type, such as "status": "500",
    // throws and is reported by the catch below.
    f.status = j.value("status", 500);
    f.body = j.value("body", std::string());
    f.content_type = j.value("content_type", std::string("text/plain"));
    f.delay_ms = j.value("delay_ms", 0);
    f.count = j.value("count", 1);
    if (f.status < 100 || f.status > 599) return util::Error::Text("status must be from 100 to 599");
    if (f.delay_ms < 0 || f.delay_ms > 120000) return util::Error::Text("delay_ms must be from 0 to 120000");
    if (f.count < 0) return util::Error::Text("count must not be negative");
    return f;
  } catch (const nlohmann::json::exception& e) {
    return util::Error::Text(e.what());
  }
}

void Faults::Add(Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(std::move(fault));
}

void Faults::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

std::optional<Fault> Faults::Take(const std::string& method, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->path != path || (!it->method.empty() && it->method != method)) continue;
    // Copied before the erase, which would destroy it. A count of 2 drops to 1 and stays, 1 drops
    // to 0 and goes, and 0 is never decremented.
    Fault taken = *it;
    if (it->count > 0 && --it->count == 0) faults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

}  // namespace vg::tools::simulator
