// The one way outside JSON becomes a document tree, whoever reads it (the service's answers, the
// host's files, the identity service's answers, the catalogues): the text repair of
// util/json_text, a nesting limit checked while parsing, and the parser's messages without the
// library's own tag. The readers differ only in how they word a failure.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace vg::util {

// Documents nested deeper than this are refused while parsing: the tree's copy and several of
// its conversions recurse, so depth must be bounded before the tree exists.
inline constexpr int kMaxJsonDepth = 512;

// How a failure reads: the parser's own words, or after "invalid JSON: " (the service's readers,
// whose errors reach the user beside other decoding errors).
enum class JsonErrorWording { kPlain, kInvalidJson };

struct JsonParseOptions {
  JsonErrorWording wording = JsonErrorWording::kPlain;
  // Reads the first value and ignores whatever follows it, as a stream decoder does.
  bool first_value_only = false;
  // Keeps every copy of a member given twice in an object, in order, where the tree otherwise keeps
  // only the last: a record reader then checks each copy as it would the member given once.
  bool keep_repeated_members = false;
  // More values than this (scalars, arrays and objects alike) are refused while parsing, so that a
  // body of tiny values cannot build a tree many times its own size; 0: no limit.
  std::size_t max_values = 0;
};

// Parses a JSON document. Bytes that are not UTF-8 and lone surrogate escapes read as U+FFFD; a
// NUL byte after the value is text after the value. No exception escapes but std::bad_alloc.
Result<nlohmann::ordered_json> ParseJson(std::string_view text, JsonParseOptions options = {});

// The library's message without its "[json.exception.parse_error.101] " tag, which tells the
// reader nothing.
std::string JsonLibraryMessage(const nlohmann::json::exception& e);

}  // namespace vg::util
