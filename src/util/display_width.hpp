// The width of text in terminal columns, by the Unicode East Asian Width property: unassigned,
// non-printing and combining characters take no column, wide and fullwidth characters two,
// ambiguous and private-use characters two in East Asian mode and one otherwise, the rest one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vg::util {

// Overrides the East Asian mode: "1" switches it on, any other non-empty value off.
inline constexpr const char* kEastAsianWidthEnv = "KAVEXCLOUD_VG_EAST_ASIAN_WIDTH";

// Columns taken by one code point.
int RuneWidth(char32_t cp, bool east_asian);

// Columns taken by a UTF-8 text; a byte that does not start a valid sequence counts one.
int DisplayWidth(std::string_view text, bool east_asian);
int DisplayWidth(std::string_view text);  // in the process's East Asian mode

// The process's East Asian mode, decided on first use from the environment.
bool EastAsianMode();
// Test-only: fixes the mode (nullopt: decide from the environment again on next use).
void SetEastAsianModeForTesting(std::optional<bool> on);

// The decision itself: the override variable when set and non-empty; otherwise on when the
// user's locale (the first non-empty of LC_ALL, LC_CTYPE, LANG) is Chinese, Japanese or Korean.
// `getenv` returns the empty text for an unset variable.
bool DetectEastAsianMode(const std::function<std::string(const char* name)>& getenv);

}  // namespace vg::util
