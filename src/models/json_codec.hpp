// Reading and writing the wire records, driven by each record's member table (models/record.hpp).
//
// Reading ignores unknown members, resets a member on JSON null and fails on a member of the
// wrong JSON type. Writing keeps the table's order and leaves out empty members marked so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/date_time.hpp"
#include "models/json_direct.hpp"
#include "models/record.hpp"
#include "util/json_parse.hpp"
#include "util/json_writer.hpp"
#include "util/result.hpp"

namespace vg::models {

using Json = nlohmann::ordered_json;

using util::kMaxJsonDepth;

// A member whose JSON value does not fit it. `path` is dotted (errors.0.code).
class DecodeError : public util::ErrorDetail {
 public:
  DecodeError(std::string path, std::string got, std::string want)
      : path_(std::move(path)), got_(std::move(got)), want_(std::move(want)) {}
  // A failure that is not a type mismatch (a date-time that does not parse).
  DecodeError(std::string path, std::string message) : path_(std::move(path)), message_(std::move(message)) {}

  std::string text() const override;
  const std::string& path() const { return path_; }
  DecodeError At(std::string_view parent) const;

 private:
  std::string path_;
  std::string got_;
  std::string want_;
  std::string message_;
};

// Parses one JSON document through util's entry, its errors after "invalid JSON: ".
inline util::Result<Json> ParseJson(std::string_view text) {
  // Every copy of a member given twice is read, so that a wrong-typed first copy fails the decoding
  // as the member given once does; the last copy is the one kept.
  return util::ParseJson(
      text,
      {.wording = util::JsonErrorWording::kInvalidJson, .keep_repeated_members = true, .max_values = kMaxTreeValues});
}

// ---- reading -------------------------------------------------------------------------------
// ReadValue reads a non-null value; Read also handles null, which resets the target.

util::Error ReadValue(const Json& j, std::string& out);
util::Error ReadValue(const Json& j, bool& out);
util::Error ReadValue(const Json& j, std::int64_t& out);
util::Error ReadValue(const Json& j, DateTime& out);
template <class T>
util::Error ReadValue(const Json& j, std::optional<T>& out);
template <class T>
util::Error ReadValue(const Json& j, std::vector<T>& out);
template <Record R>
util::Error ReadValue(const Json& j, R& out);

template <class T>
util::Error Read(const Json& j, T& out) {
  if (j.is_null()) {
    out = T{};
    return {};
  }
  return ReadValue(j, out);
}

util::Error TypeMismatch(const Json& j, std::string want);
// Places a member's error under the member's name.
util::Error AtPath(std::string_view name, util::Error err);

template <class T>
util::Error ReadValue(const Json& j, std::optional<T>& out) {
  T value{};
  if (auto err = ReadValue(j, value)) return err;
  out = std::move(value);
  return {};
}

template <class T>
util::Error ReadValue(const Json& j, std::vector<T>& out) {
  if (!j.is_array()) return TypeMismatch(j, "array");
  if (j.size() > kMaxListLength) {
    return util::Error::Make<DecodeError>("", "a list of more than " + std::to_string(kMaxListLength) + " elements");
  }
  out.clear();
  out.reserve(j.size());
  for (const auto& item : j) {
    out.emplace_back();
    if (auto err = Read(item, out.back())) return AtPath(std::to_string(out.size() - 1), std::move(err));
  }
  return {};
}

template <Record R>
util::Error ReadValue(const Json& j, R& out) {
  if (!j.is_object()) return TypeMismatch(j, "object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    util::Error err;
    std::apply([&](const auto&... f) { (void)((key == f.name && (err = Read(*it, out.*(f.member)), true)) || ...); },
               R::Fields());
    if (err) return AtPath(key, std::move(err));
  }
  return {};
}

// ---- writing -------------------------------------------------------------------------------

void WriteValue(util::JsonWriter& w, const std::string& value);
void WriteValue(util::JsonWriter& w, bool value);
void WriteValue(util::JsonWriter& w, std::int64_t value);
void WriteValue(util::JsonWriter& w, const DateTime& value);
template <class T>
void WriteValue(util::JsonWriter& w, const std::optional<T>& value);
template <class T>
void WriteValue(util::JsonWriter& w, const std::vector<T>& value);
template <Record R>
void WriteValue(util::JsonWriter& w, const R& value);

inline bool IsEmpty(const std::string& v) { return v.empty(); }
inline bool IsEmpty(bool v) { return !v; }
inline bool IsEmpty(std::int64_t v) { return v == 0; }
inline bool IsEmpty(const DateTime&) { return false; }  // a time is never left out
template <class T>
bool IsEmpty(const std::vector<T>& v) {
  return v.empty();
}
template <class T>
bool IsEmpty(const std::optional<T>& v) {
  return !v.has_value();
}
template <class T>
bool IsEmpty(const std::optional<std::vector<T>>& v) {
  return !v.has_value() || v->empty();
}

template <class T>
void WriteValue(util::JsonWriter& w, const std::optional<T>& value) {
  if (value) {
    WriteValue(w, *value);
  } else {
    w.Null();
  }
}

template <class T>
void WriteValue(util::JsonWriter& w, const std::vector<T>& value) {
  w.BeginArray();
  for (const auto& item : value) WriteValue(w, item);
  w.EndArray();
}

template <Record R>
void WriteValue(util::JsonWriter& w, const R& value) {
  w.BeginObject();
  auto one = [&](const auto& f) {
    const auto& member = value.*(f.member);
    if (f.omit == Omit::kIfEmpty && IsEmpty(member)) return;
    w.Key(f.name);
    WriteValue(w, member);
  };
  std::apply([&](const auto&... f) { (one(f), ...); }, R::Fields());
  w.EndObject();
}

// ---- whole documents -----------------------------------------------------------------------

// Decodes a document into a fresh value through the parsed tree. JSON null gives the empty value.
template <class T>
util::Result<T> FromJsonTree(std::string_view text) {
  auto doc = ParseJson(text);
  if (!doc) return doc.error();
  T value{};
  if (auto err = Read(*doc, value)) return err;
  return value;
}

// Decodes a document into a fresh value: straight from the text when it is plain and of the
// value's shape, else through the tree, which words every error and repairs what it repairs.
template <class T>
util::Result<T> FromJson(std::string_view text) {
  if (auto direct = DecodeDirect<T>(text)) return std::move(*direct);
  return FromJsonTree<T>(text);
}

// Compact with indent 0 (request bodies); the commands' output uses 4.
template <class T>
std::string ToJson(const T& value, int indent = 0) {
  util::JsonWriter w(indent);
  WriteValue(w, value);
  return w.take();
}

template <class T>
std::string MarshalBinary(const T& value) {
  return ToJson(value);
}

// Replaces `value` only when the bytes decode.
template <class T>
util::Error UnmarshalBinary(T& value, std::string_view bytes) {
  auto decoded = FromJson<T>(bytes);
  if (!decoded) return decoded.error();
  value = std::move(decoded).value();
  return {};
}

}  // namespace vg::models
