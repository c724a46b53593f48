/*
 * Wraps text in SGR colour sequences and strips them out again. Whether colour is added hangs on
 * one process-wide switch, decided on first use or by InitColorSupport from the program's setting,
 * NO_COLOR, TERM and whether standard output is a terminal. With the switch off, the colouring
 * functions return the text bare and the start and end markers are empty, so callers need no check
 * of their own. Stripping ignores the switch.
 */
#include "kit/terminal/colors.hpp"

#include <optional>

#include "kit/configuration/env.hpp"
#include "os/descriptors.hpp"
#include "os/terminal.hpp"
#include "util/environment.hpp"

namespace vg::kit::terminal {
namespace {

// Empty means not decided yet, which differs from a decided `false`.
std::optional<bool>& Switch() {
  static std::optional<bool> on;
  return on;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the colour sequence at text[i], or 0 when none starts there. The parameters are
// the whole run of digits and semicolons after "ESC [": the terminator can be neither, so a
// sequence matches only when that run is empty, "n", "nn", "n;n", "n;nn", "nn;n" or "nn;nn".
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  if (text[i] != '\x1B' || i + 1 >= text.size() || text[i + 1] != '[') return 0;
  std::size_t j = i + 2;
  while (j < text.size() && (IsDigit(text[j]) || text[j] == ';')) ++j;
  if (j >= text.size() || (text[j] != 'm' && text[j] != '|' && text[j] != 'K')) return 0;
  // For ESC[1;31m at i = 0, j stops at 6, the parameters are "1;31" and the length is 7.
  // ESC[38;5;196m gives 0 because of its second semicolon.
  const std::string_view params = text.substr(i + 2, j - i - 2);
  if (!params.empty()) {
    const std::size_t semi = params.find(';');
    // Without a semicolon `semi` is npos, and `first` is then the whole run.
    const std::string_view first = params.substr(0, semi);
    if (first.empty() || first.size() > 2) return 0;
    if (semi != std::string_view::npos) {
      const std::string_view second = params.substr(semi + 1);
      if (second.empty() || second.size() > 2 || second.find(';') != std::string_view::npos) return 0;
    }
  }
  return j + 1 - i;
}

constexpr std::string_view kIntroducer = "\x1B[";
constexpr std::string_view kReset = "\x1B[0m";

}  // namespace

// The closing reset ends every attribute, so text following a coloured piece nested in `text`
// loses the outer colour.
std::string Colorize(std::string_view text, std::string_view sgr_parameters) {
  if (!ColorSwitch()) return std::string(text);
  std::string out;
  // The 7 bytes are "ESC [" (2), "m" (1) and the reset (4).
  out.reserve(text.size() + sgr_parameters.size() + 7);
  out += kIntroducer;
  out += sgr_parameters;
  out += 'm';
  out += text;
  out += kReset;
  return out;
}

// Leaves the colour on until ColorEnd is written; the switch has to be the same at both calls, or
// one marker goes out without the other.
std::string ColorStart(std::string_view sgr_parameters) {
  if (!ColorSwitch()) return {};
  std::string out(kIntroducer);
  out += sgr_parameters;
  out += 'm';
  return out;
}

std::string_view ColorEnd() { return ColorSwitch() ? kReset : std::string_view(); }

std::string HeaderColor(std::string_view text) { return Colorize(text, sgr::kHeader); }
std::string CommandColor(std::string_view text) { return Colorize(text, sgr::kCommand); }
std::string FailureColor(std::string_view text) { return Colorize(text, sgr::kFailure); }
std::string SuccessColor(std::string_view text) { return Colorize(text, sgr::kSuccess); }
std::string EntityNameColor(std::string_view text) { return Colorize(text, sgr::kEntityName); }
std::string PromptColor(std::string_view text) { return Colorize(text, sgr::kPrompt); }
std::string TableContentHeaderColor(std::string_view text) { return Colorize(text, sgr::kTableContentHeader); }
std::string WarningColor(std::string_view text) { return Colorize(text, sgr::kWarning); }

std::string Decolorize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = SequenceLength(text, i);
    if (len > 0) {
      i += len;
    } else {
      // Only one byte is copied where no sequence matches, so a real sequence right after a stray
      // escape is still found.
      out += text[i++];
    }
  }
  return out;
}

// Looks at standard output alone, and text coloured for standard error follows the same answer.
bool TerminalSupportsColors() { return os::IsTerminal(os::kStdout); }

// The order is the precedence: "true" gives colour even with NO_COLOR set or output going to a
// file, and the match is exact, lower case included.
bool ColorsEnabledFor(std::string_view setting, bool console, std::string_view no_color, std::string_view term) {
  if (setting == "false") return false;
  if (setting == "true") return true;
  // Any other value of the program's own setting (TRUE, 1, no) says nothing, so the user's
  // general wish still counts.
  if (!no_color.empty() || term == "dumb") return false;
  return console;
}

bool ColorsEnabled() {
  return ColorsEnabledFor(configuration::EnvColor.Get(), TerminalSupportsColors(), util::Getenv("NO_COLOR"),
                          util::Getenv("TERM"));
}

// Reads the environment anew and replaces an earlier decision, including one set for testing.
void InitColorSupport() { Switch() = ColorsEnabled(); }

bool ColorSwitch() {
  auto& on = Switch();
  // Later changes to the environment have no effect once this has stored an answer.
  if (!on) on = ColorsEnabled();
  return *on;
}

void SetColorSwitchForTesting(bool on) { Switch() = on; }

}  // namespace vg::kit::terminal
