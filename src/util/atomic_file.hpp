// Replacing a file so that a crash at any moment leaves either the old content or the new one,
// never a partial file (os/atomic_file.hpp has the whole contract).
#pragma once

#include <string>
#include <string_view>

#include "os/atomic_file.hpp"
#include "util/result.hpp"

namespace vg::util {

// os::WriteFileAtomic with its failure as an Error: the file at `path` replaced by `contents`,
// permission `mode`, errors naming the file and the system's reason.
Error WriteFileAtomic(const std::string& path, std::string_view contents, unsigned mode = 0600);

// For tests: os::SetRenameFuncForTesting.
using RenameFunc = os::RenameFunc;
RenameFunc SetRenameFuncForTesting(RenameFunc func);

// For tests: os::SetInPlaceStepFuncForTesting.
using InPlaceStepPoint = os::InPlaceStepPoint;
using InPlaceStepFunc = os::InPlaceStepFunc;
InPlaceStepFunc SetInPlaceStepFuncForTesting(InPlaceStepFunc func);

}  // namespace vg::util
