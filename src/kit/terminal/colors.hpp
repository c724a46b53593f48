// Colours of terminal output: the process-wide colour switch, the eight colour functions and
// their inverse, Decolorize.
#pragma once

#include <string>
#include <string_view>

namespace vg::kit::terminal {

// Wraps `text` in the SGR sequence with the given parameters ("36;1") and the reset sequence
// when the colour switch is on; returns it unchanged otherwise.
std::string Colorize(std::string_view text, std::string_view sgr_parameters);
// The two ends Colorize puts around a text, for output built piece by piece: both empty when
// the colour switch is off.
std::string ColorStart(std::string_view sgr_parameters);
std::string_view ColorEnd();

// The SGR parameters of the colour functions below.
namespace sgr {
inline constexpr std::string_view kHeader = "1";
inline constexpr std::string_view kCommand = "33;1";
inline constexpr std::string_view kFailure = "31;1";
inline constexpr std::string_view kSuccess = "32;1";
inline constexpr std::string_view kEntityName = "36;1";
inline constexpr std::string_view kPrompt = "36;1";
inline constexpr std::string_view kTableContentHeader = "36;1";
inline constexpr std::string_view kWarning = "35;1";
}  // namespace sgr

std::string HeaderColor(std::string_view text);              // bold
std::string CommandColor(std::string_view text);             // yellow, bold
std::string FailureColor(std::string_view text);             // red, bold
std::string SuccessColor(std::string_view text);             // green, bold
std::string EntityNameColor(std::string_view text);          // cyan, bold
std::string PromptColor(std::string_view text);              // cyan, bold
std::string TableContentHeaderColor(std::string_view text);  // cyan, bold
std::string WarningColor(std::string_view text);             // magenta, bold

// Removes every ESC [ n m, ESC [ n;n m (n: one or two digits, both optional together) and the
// same forms ending in K or |. Longer sequences are left alone.
std::string Decolorize(std::string_view text);

// Whether standard output is a console.
bool TerminalSupportsColors();

// The colour decision: KAVEXCLOUD_COLOR (or LUMORA_COLOR when that is unset or empty) exactly
// "false" is off, exactly "true" is on. Any other value counts as no setting: then a non-empty
// NO_COLOR or TERM=dumb is off, else TerminalSupportsColors() decides.
bool ColorsEnabled();
// The same decision for a given setting, console state, NO_COLOR and TERM.
bool ColorsEnabledFor(std::string_view setting, bool console, std::string_view no_color = {},
                      std::string_view term = {});

// Fixes the colour switch to ColorsEnabled(); done once when the program starts. Until then the
// switch is decided on first use.
void InitColorSupport();
// The colour switch.
bool ColorSwitch();
// Test-only: sets the colour switch.
void SetColorSwitchForTesting(bool on);

}  // namespace vg::kit::terminal
