// What both systems' atomic saves share: the failure's words and the in-place rewrite's test hook.
#pragma once

#include <string>

#include "os/atomic_file.hpp"

namespace vg::os::detail {

// "<what> <path>: <the system's reason for err>".
SaveError SystemError(const std::string& what, const std::string& path, int err);

// Calls the hook tests set with SetInPlaceStepFuncForTesting, if any.
void InPlaceStep(InPlaceStepPoint point);

}  // namespace vg::os::detail
