// A quick reader for the host's files in their usual shape. Every command reads the main file
// at start, and the general JSON parser costs more there than the rest of a short command.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "kit/lenient_record.hpp"

namespace vg::kit::configuration {

// The document when it is a JSON object of plain values: texts without \u escapes and in valid
// UTF-8, integers of up to 18 digits, true, false, null, and objects and arrays of those nested
// a few levels. Repeated keys keep the first one's place and the last one's value, as the
// general parser does. nullopt for anything else — a fraction, a \u escape, invalid UTF-8, a
// byte order mark, a syntax error — so that the general parser decides and words the error.
std::optional<Json> ScanHostFile(std::string_view bytes);

// The same reading of a document whose values are only checked, except those of the top-level
// members whose key `want` accepts: each of those is handed to `take` as ScanHostFile would have
// read it, in the order of the document. False when ScanHostFile would give up.
bool ScanHostFileMembers(std::string_view bytes, const std::function<bool(std::string_view)>& want,
                         const std::function<void(std::string_view, Json)>& take);

}  // namespace vg::kit::configuration
