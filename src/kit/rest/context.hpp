// The life span of an exchange: an optional deadline and an optional cancellation switch that
// the transport watches while it waits on the network.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "util/result.hpp"

namespace vg::kit::rest {

class Context {
 public:
  using Clock = std::chrono::steady_clock;

  // Never cancelled, no deadline.
  static Context Background() { return Context(); }

  // A copy whose deadline is the earlier of its own and `deadline`.
  Context WithDeadline(Clock::time_point deadline) const;
  // A copy with a deadline `timeout` from now; zero or less leaves it unchanged.
  Context WithTimeout(std::chrono::milliseconds timeout) const;
  // A copy with a switch of its own: Cancel() on it (or on any copy of it) cancels it, and
  // cancelling the context it was made from cancels it too.
  Context WithCancel() const;
  void Cancel() const;

  std::optional<Clock::time_point> Deadline() const { return deadline_; }
  // "context canceled" after Cancel, "context deadline exceeded" once the deadline has
  // passed, otherwise no error.
  util::Error Err() const;

 private:
  std::optional<Clock::time_point> deadline_;
  // The context's own switch last, those of the contexts it was made from before it.
  std::vector<std::shared_ptr<std::atomic<bool>>> cancelled_;
};

// The error of an exchange cut short by its context.
class ContextError : public util::ErrorDetail {
 public:
  enum class Reason { kCanceled, kDeadlineExceeded };
  explicit ContextError(Reason reason) : reason_(reason) {}
  Reason reason() const { return reason_; }
  std::string text() const override;

 private:
  Reason reason_;
};

}  // namespace vg::kit::rest
