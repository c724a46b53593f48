// The trace transport: wraps another transport and prints every exchange through the
// process-wide Logger, the request before it goes out and the response when it has come
// back, with secrets masked. Tracing never changes, consumes or fails an exchange.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "kit/rest/transport.hpp"

namespace vg::kit::trace {

class TraceLoggingTransport : public rest::Transport {
 public:
  explicit TraceLoggingTransport(std::shared_ptr<rest::Transport> rt) : rt_(std::move(rt)) {}
  util::Result<rest::HttpResponse> RoundTrip(rest::HttpRequest& request) override;

 private:
  std::shared_ptr<rest::Transport> rt_;
};

std::shared_ptr<rest::Transport> NewTraceLoggingTransport(std::shared_ptr<rest::Transport> transport);

// A local time as date, T, hh:mm:ss and the zone (Z, or +hh:mm / -hh:mm).
std::string FormatTraceTime(std::chrono::system_clock::time_point time);

}  // namespace vg::kit::trace
