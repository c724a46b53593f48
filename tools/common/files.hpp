// Whole-file reads and crash-safe writes.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "util/result.hpp"

namespace vg::tools::common {

// The file's content, or nothing when it cannot be read (errno tells why).
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `content` to a temporary file beside `path` with permission `mode`, flushes it to disk
// and renames it over `path`, so readers see either the old or the new file, never a mix.
util::Error WriteFileAtomic(const std::string& path, const std::string& content, mode_t mode);

// Creates `path` and its missing parents with permission `mode` (existing ones are left alone).
util::Error MakeDirectories(const std::string& path, mode_t mode);

}  // namespace vg::tools::common
