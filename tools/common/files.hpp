// Whole-file reads and directory creation.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "util/result.hpp"

namespace vg::tools::common {

// The file's content, or nothing when it cannot be read (errno tells why).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Creates `path` and its missing parents with permission `mode` (existing ones are left alone).
util::Error MakeDirectories(const std::string& path, mode_t mode);

}  // namespace vg::tools::common
