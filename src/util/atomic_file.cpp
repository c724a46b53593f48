/*
 * Forwards to the os layer's functions of the same names and turns the message of a failed write
 * into an Error; an empty Error means success.
 */
#include "util/atomic_file.hpp"

namespace vg::util {

Error WriteFileAtomic(const std::string& path, std::string_view contents, unsigned mode) {
  if (auto err = os::WriteFileAtomic(path, contents, mode)) return Error::Text(std::move(err.text));
  return {};
}

RenameFunc SetRenameFuncForTesting(RenameFunc func) { return os::SetRenameFuncForTesting(func); }

InPlaceStepFunc SetInPlaceStepFuncForTesting(InPlaceStepFunc func) { return os::SetInPlaceStepFuncForTesting(func); }

}  // namespace vg::util
