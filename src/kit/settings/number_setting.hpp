// Whole-number settings read from the environment (time limits, retry counts). A value that
// cannot be used as written never stops a run: the run goes on with what the program would use
// without it, and one line on standard error says so, once per variable and process, so that a
// typing error does not pass unnoticed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg::kit::settings {

struct NumberRule {
  long long max;             // the ceiling; 0 up to it is accepted
  std::string_view accepts;  // how the warning words the accepted values
  bool clamp_to_max;         // a number above `max` gives `max`; otherwise the fallback
  bool negative_is_zero;     // a negative number gives 0; otherwise the fallback
};

// What a setting's text gives.
struct NumberReading {
  std::optional<long long> value;  // none: the fallback applies
  bool usable = true;              // false: the text was not usable as written (warn)
};

// A decimal integer with an optional sign; empty text is unset (none, usable).
NumberReading ReadNumber(std::string_view text, const NumberRule& rule);

// The warning line for `name`=`text`, `used` naming what the run uses instead.
std::string WarningLine(std::string_view name, std::string_view text, const NumberRule& rule, std::string_view used);

// Writes the warning line on standard error unless one for `name` was written already.
void WarnOnce(std::string_view name, std::string_view text, const NumberRule& rule, std::string_view used);

// The whole path: the variable's value by ReadNumber, the warning when it is not usable, and
// `fallback` where it gives none. `fallback_text` names the fallback in the warning (empty: the
// number itself).
long long NumberFromEnv(const char* name, const NumberRule& rule, long long fallback,
                        std::string_view fallback_text = {});

}  // namespace vg::kit::settings
