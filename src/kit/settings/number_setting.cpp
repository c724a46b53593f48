#include "kit/settings/number_setting.hpp"

#include <mutex>
#include <set>

#include "kit/terminal/colors.hpp"
#include "kit/terminal/streams.hpp"
#include "util/environment.hpp"
#include "util/safe_text.hpp"

namespace vg::kit::settings {

NumberReading ReadNumber(std::string_view text, const NumberRule& rule) {
  if (text.empty()) return {};
  // A number too large to hold reads as the largest: as a time limit it means none, as a count
  // the ceiling.
  const auto number = util::ParseWholeSeconds(text);
  if (!number) return {std::nullopt, false};
  if (*number < 0) return {rule.negative_is_zero ? std::optional<long long>(0) : std::nullopt, false};
  if (*number > rule.max) return {rule.clamp_to_max ? std::optional<long long>(rule.max) : std::nullopt, false};
  return {*number, true};
}

std::string WarningLine(std::string_view name, std::string_view text, const NumberRule& rule, std::string_view used) {
  std::string line = "Warning: ";
  line += name;
  line += '=';
  line += util::SafeText(text);
  line += " is not ";
  line += rule.accepts;
  line += "; using ";
  line += used;
  line += " instead.";
  return line;
}

void WarnOnce(std::string_view name, std::string_view text, const NumberRule& rule, std::string_view used) {
  // Readers run once per exchange; the user needs to hear about a setting once.
  static std::mutex mutex;
  static std::set<std::string, std::less<>> warned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!warned.emplace(name).second) return;
  }
  terminal::ErrOutput() << terminal::WarningColor(WarningLine(name, text, rule, used)) << '\n';
}

long long NumberFromEnv(const char* name, const NumberRule& rule, long long fallback, std::string_view fallback_text) {
  const std::string text = util::Getenv(name);
  const NumberReading reading = ReadNumber(text, rule);
  const long long value = reading.value.value_or(fallback);
  if (!reading.usable) {
    const std::string number = std::to_string(value);
    WarnOnce(name, text, rule, reading.value || fallback_text.empty() ? std::string_view(number) : fallback_text);
  }
  return value;
}

}  // namespace vg::kit::settings
