// The user's locale as the operating system reports it.
#pragma once

#include <string>
#include <string_view>

namespace vg::plugin::i18n {

class Detector {
 public:
  virtual ~Detector() = default;
  // The language part of the locale (de for de-DE); empty when there is no locale.
  virtual std::string DetectLanguage() const = 0;
  // The locale name, for example de-DE; empty when there is none.
  virtual std::string DetectLocale() const = 0;
};

// Reads the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as the C library
// ranks them. "C" and "POSIX" mean no locale; an encoding (".UTF-8") or modifier ("@euro") is
// dropped, and "_" is written as "-" (de_DE.UTF-8 -> de-DE).
class EnvironmentLocaleDetector : public Detector {
 public:
  std::string DetectLanguage() const override;
  std::string DetectLocale() const override;
};

// The locale name without an encoding or modifier: anything from the first "." or "@" dropped.
std::string_view WithoutEncoding(std::string_view locale);

// The text before the first "-" or "_" once anything from the first "." or "@" is dropped.
std::string LanguageOfLocale(std::string_view locale);

}  // namespace vg::plugin::i18n
