// Answers that tests arm in advance: the next requests to a path get a given status and body
// (a 502 page, a 500 without JSON, a slow answer) instead of the service's own.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace vg::tools::simulator {

struct Fault {
  std::string method;  // empty: any method
  std::string path;    // exact request path, for example /v1/velora_gateways
  int status = 500;
  std::string body;
  std::string content_type = "text/plain";
  int delay_ms = 0;  // waited before answering
  int count = 1;     // how many requests it answers; 0 means every one until cleared
};

// Reads a fault from its JSON form: {"method", "path", "status", "body", "content_type",
// "delay_ms", "count"}; only path is required.
util::Result<Fault> ParseFault(const nlohmann::json& j);

class Faults {
 public:
  void Add(Fault fault);
  void Clear();
  // The first armed fault for this request, used up by one.
  std::optional<Fault> Take(const std::string& method, const std::string& path);

 private:
  std::mutex mutex_;
  std::vector<Fault> faults_;
};

}  // namespace vg::tools::simulator
