/*
 * Reads variables through the os layer and parses settings as signed decimal numbers.
 * ParseWholeSeconds tries ParseDecimal first and clamps only what is a well-formed number out of
 * range.
 */
#include "util/environment.hpp"

#include <charconv>
#include <limits>

#include "os/environment.hpp"

namespace vg::util {

std::string Getenv(const char* name) { return os::Getenv(name); }

std::optional<long long> ParseDecimal(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars would take a second sign ("+-5"); only digits may follow the sign.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // The magnitude is read unsigned because that of the smallest long long, 9223372036854775808, is
  // one more than the largest long long.
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  if (!negative) return static_cast<long long>(magnitude);
  // The smallest value is returned by name: its magnitude does not fit a long long, so it cannot
  // be converted and then negated.
  return magnitude == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
}

std::optional<long long> ParseWholeSeconds(std::string_view text) {
  if (auto value = ParseDecimal(text)) return value;
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // ParseDecimal has already refused the text, so if only digits follow the sign, the number was
  // out of range: "-99999999999999999999" reads as the smallest value.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return text.front() == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
}

}  // namespace vg::util
