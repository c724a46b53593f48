// The lenient record codec: JSON objects mapped to records through tables of fields, for what
// the host writes or reads (its configuration files, the token claims) and the identity
// service's answers. The service's records have the strict codec of models/record.hpp.
//
// Reading follows the host's decoder: keys match field names exactly first and otherwise
// without regard to ASCII letter case, unknown keys are skipped, null leaves a field as it was,
// and a value of the wrong JSON type leaves its field as it was while the rest is still read.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/json_parse.hpp"
#include "util/json_writer.hpp"
#include "util/result.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit {

using Json = nlohmann::ordered_json;

// Parses a whole JSON document through util's entry (bytes that are not UTF-8 read as U+FFFD, as
// the host does); errors say what is wrong and where.
inline util::Result<Json> ParseJson(std::string_view bytes) { return util::ParseJson(bytes); }

// A copy of `value` with the members of every object in ascending byte order of their keys.
Json SortedKeys(const Json& value);

// One member of a record: its JSON key and how to read and write it.
template <class R>
struct FieldSpec {
  std::string_view name;
  bool (*decode)(const Json& value, R& record);  // false when the value has the wrong type
  void (*encode)(util::JsonWriter& out, const R& record);
};

// Reads the members of `object` into `record`. Returns false when `object` is not an object or
// some member had the wrong type; every other member has still been read.
template <class R>
bool DecodeObject(const Json& object, R& record, std::span<const FieldSpec<R>> fields);

template <class R>
void EncodeObject(util::JsonWriter& out, const R& record, std::span<const FieldSpec<R>> fields) {
  out.BeginObject();
  for (const auto& field : fields) {
    out.Key(field.name);
    field.encode(out, record);
  }
  out.EndObject();
}

// Index of the field that `key` selects, or -1.
int MatchField(std::string_view key, std::span<const std::string_view> names);

// Value codecs. Decoders return false on a wrong JSON type and then leave `out` unchanged.
bool DecodeValue(const Json& value, std::string& out);
bool DecodeValue(const Json& value, bool& out);
bool DecodeValue(const Json& value, std::int64_t& out);
bool DecodeValue(const Json& value, int& out);
bool DecodeValue(const Json& value, std::chrono::nanoseconds& out);  // an integer count
bool DecodeValue(const Json& value, util::DateTime& out);            // RFC 3339 text
// An integer count of seconds since the Unix epoch, read into the local time zone.
bool DecodeUnixTime(const Json& value, util::DateTime& out);

void EncodeValue(util::JsonWriter& out, const std::string& value);
void EncodeValue(util::JsonWriter& out, bool value);
void EncodeValue(util::JsonWriter& out, std::int64_t value);
void EncodeValue(util::JsonWriter& out, int value);
void EncodeValue(util::JsonWriter& out, std::chrono::nanoseconds value);
void EncodeValue(util::JsonWriter& out, const util::DateTime& value);
void EncodeUnixTime(util::JsonWriter& out, const util::DateTime& value);

// A list: an element of the wrong type becomes a zero element, as the host's decoder does.
template <class T>
bool DecodeValue(const Json& value, std::vector<T>& out) {
  if (!value.is_array()) return false;
  std::vector<T> items;
  bool ok = true;
  for (const auto& element : value) {
    T item{};
    if (!element.is_null() && !DecodeValue(element, item)) ok = false;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return ok;
}

// A list that may be absent (JSON null).
template <class T>
bool DecodeValue(const Json& value, std::optional<std::vector<T>>& out) {
  std::vector<T> items;
  if (!value.is_array()) return false;
  const bool ok = DecodeValue(value, items);
  out = std::move(items);
  return ok;
}

template <class T>
void EncodeValue(util::JsonWriter& out, const std::vector<T>& value) {
  out.BeginArray();
  for (const auto& item : value) EncodeValue(out, item);
  out.EndArray();
}

template <class T>
void EncodeValue(util::JsonWriter& out, const std::optional<std::vector<T>>& value) {
  if (value) {
    EncodeValue(out, *value);
  } else {
    out.Null();
  }
}

namespace detail {

template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto Member>
using ClassOf = typename MemberTraits<decltype(Member)>::Class;
template <auto Member>
using TypeOf = typename MemberTraits<decltype(Member)>::Type;

}  // namespace detail

// A field read and written with the codecs of its member's type.
template <auto Member>
constexpr FieldSpec<detail::ClassOf<Member>> Field(std::string_view name) {
  using R = detail::ClassOf<Member>;
  return {name, [](const Json& v, R& r) { return DecodeValue(v, r.*Member); },
          [](util::JsonWriter& w, const R& r) { EncodeValue(w, r.*Member); }};
}

// A field with codecs of its own.
template <auto Member, auto Decode, auto Encode>
constexpr FieldSpec<detail::ClassOf<Member>> FieldWith(std::string_view name) {
  using R = detail::ClassOf<Member>;
  return {name, [](const Json& v, R& r) { return Decode(v, r.*Member); },
          [](util::JsonWriter& w, const R& r) { Encode(w, r.*Member); }};
}

// The fields' names, in their order, for MatchField.
template <class R>
std::vector<std::string_view> FieldNames(std::span<const FieldSpec<R>> fields) {
  std::vector<std::string_view> names;
  names.reserve(fields.size());
  for (const auto& field : fields) names.push_back(field.name);
  return names;
}

template <class R>
bool DecodeObject(const Json& object, R& record, std::span<const FieldSpec<R>> fields) {
  if (!object.is_object()) return false;
  const auto names = FieldNames(fields);
  bool ok = true;
  for (const auto& [key, value] : object.items()) {
    const int index = MatchField(key, names);
    if (index < 0 || value.is_null()) continue;
    if (!fields[static_cast<std::size_t>(index)].decode(value, record)) ok = false;
  }
  return ok;
}

}  // namespace vg::kit
