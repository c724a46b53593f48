/*
 * Holds the non-template half of the record codec: the readers and writers for single values, and
 * the errors that say where decoding failed. A reader checks the JSON type before it assigns, so a
 * refused value leaves its target untouched. Readers report errors with an empty path, and AtPath
 * adds one name for each enclosing level as the error travels outwards.
 */
#include "models/json_codec.hpp"

#include <limits>

namespace vg::models {

std::string DecodeError::text() const {
  const std::string where = path_.empty() ? "value" : "member \"" + path_ + "\"";
  if (!message_.empty()) return "json: cannot decode " + where + ": " + message_;
  return "json: cannot unmarshal " + got_ + " into " + where + " of type " + want_;
}

// Builds the path from the inside out: "code" placed under "0" and then under "errors" becomes
// "errors.0.code".
DecodeError DecodeError::At(std::string_view parent) const {
  DecodeError copy = *this;
  copy.path_ = std::string(parent) + (path_.empty() ? "" : "." + path_);
  return copy;
}

util::Error AtPath(std::string_view name, util::Error err) {
  // A DecodeError keeps its details and only gains a path step; another kind of error is reduced
  // to its text.
  if (const auto* decode = err.as<DecodeError>()) return util::Error::Make<DecodeError>(decode->At(name));
  return util::Error::Make<DecodeError>(std::string(name), err.text());
}

util::Error TypeMismatch(const Json& j, std::string want) {
  // A number is quoted in the message, as in "number 1.5"; for other values only the type is
  // named, not the content.
  std::string got = j.is_number() ? "number " + j.dump() : j.type_name();
  return util::Error::Make<DecodeError>("", std::move(got), std::move(want));
}

util::Error ReadValue(const Json& j, std::string& out) {
  if (!j.is_string()) return TypeMismatch(j, "string");
  out = j.get_ref<const std::string&>();
  return {};
}

util::Error ReadValue(const Json& j, bool& out) {
  if (!j.is_boolean()) return TypeMismatch(j, "boolean");
  out = j.get<bool>();
  return {};
}

util::Error ReadValue(const Json& j, std::int64_t& out) {
  // Only integer literals that fit: a fraction, an exponent or an overflowing literal is read
  // by the parser as a floating-point number and is refused here rather than converted.
  if (j.is_number_unsigned()) {
    const auto value = j.get<std::uint64_t>();
    // The parser stores non-negative integers as unsigned. 9223372036854775807 still fits, one
    // more is refused; without this test the cast would turn it negative.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return TypeMismatch(j, "int64");
    }
    out = static_cast<std::int64_t>(value);
    return {};
  }
  // Negative integers arrive here.
  if (!j.is_number_integer()) return TypeMismatch(j, "int64");
  out = j.get<std::int64_t>();
  return {};
}

util::Error ReadValue(const Json& j, DateTime& out) {
  if (!j.is_string()) return TypeMismatch(j, "date-time string");
  auto parsed = util::ParseServiceTime(j.get_ref<const std::string&>());
  if (!parsed) return util::Error::Make<DecodeError>("", parsed.error().text());
  out = *parsed;
  return {};
}

void WriteValue(util::JsonWriter& w, const std::string& value) { w.String(value); }
void WriteValue(util::JsonWriter& w, bool value) { w.Bool(value); }
void WriteValue(util::JsonWriter& w, std::int64_t value) { w.Int(value); }
void WriteValue(util::JsonWriter& w, const DateTime& value) { w.String(util::FormatServiceTime(value)); }

}  // namespace vg::models
