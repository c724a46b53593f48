/*
 * Derives contexts by copying: a deadline can only move earlier, while cancellation flags are
 * shared by pointer, so a copy sees its ancestors being cancelled.
 */
#include "kit/rest/context.hpp"

namespace vg::kit::rest {

Context Context::WithDeadline(Clock::time_point deadline) const {
  Context copy = *this;
  if (!copy.deadline_ || deadline < *copy.deadline_) copy.deadline_ = deadline;
  return copy;
}

Context Context::WithTimeout(std::chrono::milliseconds timeout) const {
  if (timeout.count() <= 0) return *this;
  return WithDeadline(Clock::now() + timeout);
}

Context Context::WithCancel() const {
  Context copy = *this;
  copy.cancelled_.push_back(std::make_shared<std::atomic<bool>>(false));
  return copy;
}

void Context::Cancel() const {
  // Sets the last flag only, so cancelling a WithCancel child leaves its parent running; with no
  // flag this does nothing.
  if (!cancelled_.empty()) cancelled_.back()->store(true);
}

util::Error Context::Err() const {
  // Flags are checked first, so cancellation wins over a deadline that has also passed.
  for (const auto& flag : cancelled_) {
    if (flag->load()) return util::Error::Make<ContextError>(ContextError::Reason::kCanceled);
  }
  if (deadline_ && Clock::now() >= *deadline_) {
    return util::Error::Make<ContextError>(ContextError::Reason::kDeadlineExceeded);
  }
  return {};
}

std::string ContextError::text() const {
  return reason_ == Reason::kCanceled ? "context canceled" : "context deadline exceeded";
}

}  // namespace vg::kit::rest
