/*
 * Words the errors of both systems' saves and keeps the one process-wide hook their in-place
 * rewrites call between steps.
 */
#include "os/atomic_file_common.hpp"

#include <cstring>

namespace vg::os {
namespace {

InPlaceStepFunc g_in_place_step = nullptr;

}  // namespace

namespace detail {

// The code comes in as an argument because a caller's cleanup, such as close or unlink, may change
// errno first.
SaveError SystemError(const std::string& what, const std::string& path, int err) {
  return {what + " " + path + ": " + std::strerror(err)};
}

void InPlaceStep(InPlaceStepPoint point) {
  if (g_in_place_step != nullptr) g_in_place_step(point);
}

}  // namespace detail

InPlaceStepFunc SetInPlaceStepFuncForTesting(InPlaceStepFunc func) {
  InPlaceStepFunc previous = g_in_place_step;
  g_in_place_step = func;
  return previous;
}

}  // namespace vg::os
