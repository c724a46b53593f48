#include "plugin/i18n/detection.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vg::plugin::i18n {
namespace {

constexpr std::array<const char*, 3> kLocaleVariables{"LC_ALL", "LC_MESSAGES", "LANG"};
constexpr std::array<std::string_view, 2> kNoLocale{"C", "POSIX"};

std::string EnvironmentLocale() {
  for (const char* name : kLocaleVariables) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    const auto locale = WithoutEncoding(value);
    if (std::find(kNoLocale.begin(), kNoLocale.end(), locale) != kNoLocale.end()) return {};
    std::string out(locale);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
  }
  return {};
}

}  // namespace

std::string_view WithoutEncoding(std::string_view locale) { return locale.substr(0, locale.find_first_of(".@")); }

std::string LanguageOfLocale(std::string_view locale) {
  locale = WithoutEncoding(locale);
  return std::string(locale.substr(0, locale.find_first_of("-_")));
}

std::string EnvironmentLocaleDetector::DetectLanguage() const { return LanguageOfLocale(EnvironmentLocale()); }

std::string EnvironmentLocaleDetector::DetectLocale() const { return EnvironmentLocale(); }

}  // namespace vg::plugin::i18n
