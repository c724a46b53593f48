// The one JSON writer of the program. Output is byte-compatible with the host's encoder:
// members in the caller's order, <, >, & and U+2028/U+2029 escaped, invalid UTF-8 written as
// U+FFFD so that text from the network or the command line can never make encoding fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vg::util {

// Appends the JSON string literal for `text` (with quotes) to `out`.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonQuote(std::string_view text);

// Formats a double the way the host's encoder does (shortest round-trip form; exponent form
// below 1e-6 and from 1e21 on). Non-finite values have no JSON form and are written as null.
std::string JsonNumber(double value);

// A streaming writer. `indent` 0 writes compact JSON; otherwise every member and element goes
// on its own line with `indent` blanks per level, a blank after each colon, and empty objects
// and arrays as {} and [].
class JsonWriter {
 public:
  explicit JsonWriter(int indent = 0) : indent_(indent) {}

  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view text);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Uint(std::uint64_t value);
  JsonWriter& Double(double value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // A value already encoded as JSON by this writer's rules.
  JsonWriter& Raw(std::string_view json);

  // Shorthands for a member.
  JsonWriter& Member(std::string_view name, std::string_view text) { return Key(name).String(text); }
  JsonWriter& Member(std::string_view name, const char* text) { return Key(name).String(text); }
  JsonWriter& Member(std::string_view name, bool value) { return Key(name).Bool(value); }
  JsonWriter& Member(std::string_view name, std::int64_t value) { return Key(name).Int(value); }

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }
  // Empties what is written so far, keeping the writer's place in the document and the
  // buffer's room: a long document can go out piece by piece (str(), then this).
  void DiscardWritten() { out_.clear(); }

 private:
  void BeforeValue();
  void Open(char c);
  void Close(char c);
  void NewLine();

  struct Level {
    bool empty = true;
  };
  int indent_;
  std::string out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

// Writes a parsed document with the writer's rules (objects keep the order they hold).
// Nesting is handled without recursion, so a hostile document cannot exhaust the stack.
std::string WriteJson(const nlohmann::ordered_json& value, int indent = 0);

}  // namespace vg::util
