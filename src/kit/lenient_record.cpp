/*
 * Converts JSON values to record members and back, and matches JSON keys to field names. The
 * decoders here test the JSON type first and assign only on success, which lets a record keep its
 * old value when one member is malformed. Integers, durations and Unix times share DecodeInteger
 * for their range checks; the encoders write the form that the matching decoder reads.
 */
#include "kit/lenient_record.hpp"

#include <algorithm>
#include <limits>

namespace vg::kit {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFoldAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

template <class Int>
bool DecodeInteger(const Json& value, Int& out) {
  // Unsigned values come first because is_number_integer is true for them too, and reading one
  // above the int64 maximum as signed would change its value. For int, 2147483648 exceeds
  // 2147483647 and is refused.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
    out = static_cast<Int>(v);
    return true;
  }
  // A float such as 1.0 is refused here, even though it is whole.
  if (!value.is_number_integer()) return false;
  const auto v = value.get<std::int64_t>();
  if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
  out = static_cast<Int>(v);
  return true;
}

}  // namespace

Json SortedKeys(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& element : value) out.push_back(SortedKeys(element));
    return out;
  }
  if (!value.is_object()) return value;
  // Json keeps insertion order, so inserting the keys in sorted order is what fixes the order of
  // the copy. The pointers avoid copying the keys and stay valid because value is not changed
  // here.
  std::vector<const std::string*> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(&it.key());
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  Json out = Json::object();
  for (const std::string* key : keys) out[*key] = SortedKeys(value.at(*key));
  return out;
}

int MatchField(std::string_view key, std::span<const std::string_view> names) {
  // Exact names are tried over the whole list before case is ignored. With the names ID and id,
  // the key id selects 1, while Id falls to the second pass and selects 0.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == key) return static_cast<int>(i);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (EqualFoldAscii(names[i], key)) return static_cast<int>(i);
  }
  return -1;
}

bool DecodeValue(const Json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

bool DecodeValue(const Json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

bool DecodeValue(const Json& value, std::int64_t& out) { return DecodeInteger(value, out); }
bool DecodeValue(const Json& value, int& out) { return DecodeInteger(value, out); }

bool DecodeValue(const Json& value, std::chrono::nanoseconds& out) {
  std::int64_t count = 0;
  if (!DecodeInteger(value, count)) return false;
  out = std::chrono::nanoseconds(count);
  return true;
}

bool DecodeValue(const Json& value, util::DateTime& out) {
  if (!value.is_string()) return false;
  auto parsed = util::ParseRFC3339(value.get<std::string>());
  if (!parsed) return false;
  out = *parsed;
  return true;
}

bool DecodeUnixTime(const Json& value, util::DateTime& out) {
  std::int64_t seconds = 0;
  if (!DecodeInteger(value, seconds)) return false;
  out = util::DateTime::FromUnixLocal(seconds);
  return true;
}

void EncodeValue(util::JsonWriter& out, const std::string& value) { out.String(value); }
void EncodeValue(util::JsonWriter& out, bool value) { out.Bool(value); }
void EncodeValue(util::JsonWriter& out, std::int64_t value) { out.Int(value); }
void EncodeValue(util::JsonWriter& out, int value) { out.Int(value); }
void EncodeValue(util::JsonWriter& out, std::chrono::nanoseconds value) { out.Int(value.count()); }
void EncodeValue(util::JsonWriter& out, const util::DateTime& value) { out.String(util::FormatRFC3339(value)); }
void EncodeUnixTime(util::JsonWriter& out, const util::DateTime& value) { out.Int(value.UnixSeconds()); }

}  // namespace vg::kit
