/*
 * Reduces locale names to their parts. A name without a separator is kept whole, because substr
 * accepts npos as its length.
 */
#include "plugin/i18n/detection.hpp"

#include "os/locale.hpp"

namespace vg::plugin::i18n {

std::string_view WithoutEncoding(std::string_view locale) { return locale.substr(0, locale.find_first_of(".@")); }

std::string LanguageOfLocale(std::string_view locale) {
  locale = WithoutEncoding(locale);
  return std::string(locale.substr(0, locale.find_first_of("-_")));
}

// An empty locale name gives an empty language.
std::string EnvironmentLocaleDetector::DetectLanguage() const { return LanguageOfLocale(os::UserLocaleName()); }

std::string EnvironmentLocaleDetector::DetectLocale() const { return os::UserLocaleName(); }

}  // namespace vg::plugin::i18n
