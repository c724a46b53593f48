/*
 * Holds a plug-in's settings in memory as one JSON object and converts them to the type a caller
 * asks for. Scalar getters fetch a copy through Get, run it through one of the converters and
 * answer with a value, plus an error when the conversion fails. Set and Erase change the object
 * and save it whole before they return. Get, Set and Erase run LoadOnce before taking lock_,
 * because loading fills data_ without that lock and relies on the once flag to make other threads
 * wait. A load error is remembered and blocks later saves.
 */
#include "kit/plugin/plugin_config.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "kit/configuration/lx_config_data.hpp"
#include "kit/i18n/translate.hpp"

namespace vg::kit::plugin {
namespace {

using Json = nlohmann::ordered_json;

// The word for a stored value's type in error texts.
std::string TypeName(const Json& value) {
  // Numbers loaded from the file are doubles, so even a plain 8 there is named "float"; "int"
  // appears for integers put in by Set.
  switch (value.type()) {
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "int";
    case Json::value_t::number_float: return "float";
    case Json::value_t::array: return "list";
    case Json::value_t::object: return "map";
    default: return "null";
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest decimal that reads back as the same double, written without an exponent. The
// fixed form of to_chars is shortest only among fixed texts: for 1e23 it gives every digit of
// the double's exact value (99999999999999991611392), so the shortest digits come from the
// scientific form and are placed around the point here.
std::string FixedText(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return {};
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = text.find('e');
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so "e+23" is read from past the plus and "e-04"
  // from the minus.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
  std::string out;
  std::string_view mantissa = text.substr(0, e);
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits(mantissa.substr(0, 1));
  if (mantissa.size() > 2) digits.append(mantissa.substr(2));  // past "d."
  // The point stands after `point` digits; before the first one when it is not positive.
  const long point = exponent + 1L;
  // 0.00015 is 1.5e-04: digits "15", point -3, so three zeros go between "0." and the digits.
  if (point <= 0) {
    out.append("0.").append(static_cast<std::size_t>(-point), '0').append(digits);
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    // 1e23 has the single digit "1" and point 24, so 23 zeros follow and no decimal point is
    // written; a stored 8 comes out as "8" in the same way.
    out.append(digits).append(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point)).append(".").append(digits, static_cast<std::size_t>(point));
  }
  return out;
}

std::optional<std::string> ToText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float: return FixedText(value.get<double>());
    default: return std::nullopt;
  }
}

std::optional<bool> ToBool(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  // Numbers are refused: the string "1" is true, but the number 1 is a type error.
  if (!value.is_string()) return std::nullopt;
  static const std::map<std::string, bool, std::less<>> words = {
      {"1", true},  {"t", true},  {"T", true},  {"TRUE", true},   {"true", true},   {"True", true},
      {"0", false}, {"f", false}, {"F", false}, {"FALSE", false}, {"false", false}, {"False", false}};
  const auto found = words.find(value.get_ref<const std::string&>());
  return found == words.end() ? std::nullopt : std::optional<bool>(found->second);
}

// An optionally signed integer in decimal, or with a 0x, 0o, 0b or bare 0 (octal) prefix.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() >= 2 && text[0] == '0') {
    // Setting bit 0x20 folds upper case to lower, so 0X, 0O and 0B work as well.
    const char p = static_cast<char>(text[1] | 0x20);
    if (p == 'x' || p == 'o' || p == 'b') {
      base = p == 'x' ? 16 : (p == 'o' ? 8 : 2);
      text.remove_prefix(2);
    } else {
      // "017" becomes "17" in base 8, which is 15, and "08" is refused. A lone "0" is too short to
      // get here and stays decimal.
      base = 8;
      text.remove_prefix(1);
    }
  }
  // from_chars would take a sign of its own; the prefix must be followed by digits only.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  // Read unsigned, since the magnitude of the smallest int64, 9223372036854775808, does not fit
  // the signed type.
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  // The smallest value is returned directly, because its magnitude has no positive int64 that
  // could be negated.
  if (negative)
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::optional<std::int64_t> ToInt(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer: return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      const auto n = value.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
      return static_cast<std::int64_t>(n);
    }
    case Json::value_t::number_float: {
      // Fractions are dropped toward zero: 2.9 gives 2 and -2.9 gives -2. The bounds are -2^63,
      // which fits, and 2^63, which does not; the negated test also turns NaN away, as both
      // comparisons with it are false.
      const double truncated = std::trunc(value.get<double>());
      // Outside this range the conversion has no defined result.
      if (!(truncated >= -9223372036854775808.0 && truncated < 9223372036854775808.0)) return std::nullopt;
      return static_cast<std::int64_t>(truncated);
    }
    case Json::value_t::string: return ParseInteger(value.get_ref<const std::string&>());
    default: return std::nullopt;
  }
}

// [+-]digits[.digits][e[+-]digits], at least one digit in the mantissa, and within range.
std::optional<double> ParseFloat(std::string_view text) {
  // The form is checked by hand first because from_chars on its own would also take "inf" and
  // "nan".
  std::string_view rest = text;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  std::size_t i = 0;
  // Digits on both sides of the point are counted together, so "5." and ".5" pass and "." does
  // not.
  std::size_t digits = 0;
  while (i < rest.size() && IsDigit(rest[i])) ++i, ++digits;
  if (i < rest.size() && rest[i] == '.') {
    ++i;
    while (i < rest.size() && IsDigit(rest[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    ++i;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < rest.size() && IsDigit(rest[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != rest.size()) return std::nullopt;
  // from_chars does not accept a leading plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ToFloat(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return ParseFloat(value.get_ref<const std::string&>());
  return std::nullopt;
}

// The settings hold every number as a double, whatever form the file gives it.
Json NumbersAsFloat(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_structured()) return value;
  // Copying first keeps the keys and their order; then each element is replaced by its converted
  // self, at any depth.
  Json out = value;
  for (auto& element : out) element = NumbersAsFloat(element);
  return out;
}

// The list getters pass the whole list as the value, so one bad element in a list of int reads
// "expected type list of int, but got list".
util::Error InvalidType(const std::string& key, const char* expected_type, const Json& value) {
  return util::Error::Make<PluginConfigInvalidTypeError>(key, expected_type, value);
}

}  // namespace

std::string PluginConfigInvalidTypeError::text() const {
  return "plugin config: invalid type of value for key '" + Key + "', expected type " + ExpectedType + ", but got " +
         TypeName(Value);
}

PluginConfig::PluginConfig(std::string path, std::function<void(const util::Error&)> on_load_error)
    : persistor_(std::move(path)), on_load_error_(std::move(on_load_error)) {}

void PluginConfig::LoadOnce() {
  // A thread arriving during the load waits for it. The handler runs inside call_once, so it must
  // not call back into this object, which would enter the same once flag again. If the handler
  // returns, data_ starts out empty, getters answer with defaults and load_error_ makes Save
  // refuse.
  std::call_once(loaded_, [this] {
    configuration::RawData file;
    if (auto err = persistor_.Load(file)) {
      load_error_ = err;
      on_load_error_(err);
      return;
    }
    for (const auto& [key, value] : file.Map().items()) data_[key] = NumbersAsFloat(value);
  });
}

// The caller must hold lock_ exclusively; Save reads data_ without locking.
util::Error PluginConfig::Save() {
  // A file that could not be read holds settings this map does not: writing would lose them.
  if (load_error_) return util::Error::Text(i18n::T("Unable to save plugin config: ") + load_error_.text());
  if (auto err = persistor_.Save(configuration::RawData(data_))) {
    return util::Error::Text(i18n::T("Unable to save plugin config: ") + err.text());
  }
  return {};
}

std::optional<Json> PluginConfig::Get(const std::string& key) {
  LoadOnce();
  std::shared_lock lock(lock_);
  const auto found = data_.find(key);
  // A null counts as absent, so a typed getter gives its default for it, without an error.
  if (found == data_.end() || found->is_null()) return std::nullopt;
  return *found;
}

Json PluginConfig::GetWithDefault(const std::string& key, Json default_value) {
  auto value = Get(key);
  return value ? std::move(*value) : std::move(default_value);
}

bool PluginConfig::Exists(const std::string& key) { return Get(key).has_value(); }

// An absent key gives the default without an error, a value that converts gives the result, and
// one that does not gives the default with an error. Callers must check the error to tell the last
// case from the first.
template <class T, class Convert>
ConfigValue<T> PluginConfig::Scalar(const std::string& key, T default_value, const char* expected_type,
                                    Convert convert) {
  const auto value = Get(key);
  if (!value) return {std::move(default_value), {}};
  if (auto converted = convert(*value)) return {std::move(*converted), {}};
  return {std::move(default_value), InvalidType(key, expected_type, *value)};
}

// All or nothing: [1, "x"] read as integers gives an empty list and an error, not {1}. An absent
// key and an empty array both give an empty list without an error; Exists tells them apart.
template <class T, class Convert>
ConfigValue<std::vector<T>> PluginConfig::List(const std::string& key, const char* expected_type, Convert convert) {
  const auto value = Get(key);
  if (!value) return {};
  if (!value->is_array()) return {{}, InvalidType(key, expected_type, *value)};
  std::vector<T> list;
  for (const auto& element : *value) {
    auto converted = convert(element);
    if (!converted) return {{}, InvalidType(key, expected_type, *value)};
    list.push_back(std::move(*converted));
  }
  return {std::move(list), {}};
}

ConfigValue<std::string> PluginConfig::GetString(const std::string& key) { return GetStringWithDefault(key, {}); }
ConfigValue<std::string> PluginConfig::GetStringWithDefault(const std::string& key, std::string default_value) {
  return Scalar(key, std::move(default_value), "string", ToText);
}
ConfigValue<bool> PluginConfig::GetBool(const std::string& key) { return GetBoolWithDefault(key, false); }
ConfigValue<bool> PluginConfig::GetBoolWithDefault(const std::string& key, bool default_value) {
  return Scalar(key, default_value, "bool", ToBool);
}
ConfigValue<std::int64_t> PluginConfig::GetInt(const std::string& key) { return GetIntWithDefault(key, 0); }
ConfigValue<std::int64_t> PluginConfig::GetIntWithDefault(const std::string& key, std::int64_t default_value) {
  return Scalar(key, default_value, "int", ToInt);
}
ConfigValue<double> PluginConfig::GetFloat(const std::string& key) { return GetFloatWithDefault(key, 0); }
ConfigValue<double> PluginConfig::GetFloatWithDefault(const std::string& key, double default_value) {
  return Scalar(key, default_value, "float", ToFloat);
}

ConfigValue<std::vector<Json>> PluginConfig::GetSlice(const std::string& key) {
  // The converter here cannot fail, so elements of mixed types and nulls pass; only a value that
  // is no array is an error.
  return List<Json>(key, "list", [](const Json& element) { return std::optional<Json>(element); });
}
ConfigValue<std::vector<std::string>> PluginConfig::GetStringSlice(const std::string& key) {
  return List<std::string>(key, "list of string", ToText);
}
ConfigValue<std::vector<std::int64_t>> PluginConfig::GetIntSlice(const std::string& key) {
  return List<std::int64_t>(key, "list of int", ToInt);
}
ConfigValue<std::vector<double>> PluginConfig::GetFloatSlice(const std::string& key) {
  return List<double>(key, "list of float", ToFloat);
}

ConfigValue<std::map<std::string, Json>> PluginConfig::GetStringMap(const std::string& key) {
  const auto value = Get(key);
  if (!value) return {};
  if (!value->is_object()) return {{}, InvalidType(key, "map", *value)};
  return {value->get<std::map<std::string, Json>>(), {}};
}

ConfigValue<std::map<std::string, std::string>> PluginConfig::GetStringMapString(const std::string& key) {
  const auto value = Get(key);
  if (!value) return {};
  if (!value->is_object()) return {{}, InvalidType(key, "map of string", *value)};
  std::map<std::string, std::string> map;
  for (const auto& [name, element] : value->items()) {
    auto text = ToText(element);
    if (!text) return {{}, InvalidType(key, "map of string", *value)};
    map.emplace(name, std::move(*text));
  }
  return {std::move(map), {}};
}

util::Error PluginConfig::Set(const std::string& key, Json value) {
  LoadOnce();
  std::unique_lock lock(lock_);
  // Stored as given, without NumbersAsFloat: an integer stays one until a later run loads the
  // file.
  data_[key] = std::move(value);
  // Saving before the lock is released keeps the file writes in the same order as the changes.
  return Save();
}

util::Error PluginConfig::Erase(const std::string& key) {
  LoadOnce();
  std::unique_lock lock(lock_);
  // Erasing an absent key is no error, and Save still runs.
  data_.erase(key);
  return Save();
}

}  // namespace vg::kit::plugin
