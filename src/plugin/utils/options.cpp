/*
 * Reads command options and builds the usage errors that go with them. Required options pass
 * through one helper that turns an absent flag into an error, while the plain getters return the
 * context's string without checking it. GetRouting and GetAccountIDFromCrn also interpret the
 * value, and report one they cannot use as a usage error.
 */
#include "plugin/utils/options.hpp"

#include <cctype>

#include "plugin/errors/invalid_usage_error.hpp"
#include "plugin/i18n/translate.hpp"

namespace vg::plugin::utils {
namespace {

// Puts the separator before each part but the first, so {"global", "local"} with " | " gives
// "global | local", and no parts give "".
std::string Join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

// Tests presence, not content: a flag given with an empty value passes and yields "", so a caller
// that needs text must check for it.
util::Result<std::string> Required(const cli::Context& c, const char* name) {
  if (!c.IsSet(name)) {
    return errors::NewInvalidUsageError(
        i18n::T("Flag {{.Flags}} is required.", {{"Flags", std::string("'--") + name + "'"}}));
  }
  return c.String(name);
}

}  // namespace

util::Result<std::string> GetName(const cli::Context& c) { return Required(c, "name"); }
util::Result<std::string> GetLocation(const cli::Context& c) { return Required(c, "location"); }
util::Result<std::string> GetNetworkType(const cli::Context& c) { return Required(c, "network-type"); }
std::string GetNetworkId(const cli::Context& c) { return c.String("network-id"); }
std::string GetNetworkAccountID(const cli::Context& c) { return c.String("network-account-id"); }
std::string GetResourceGroupID(const cli::Context& c) { return c.String("resource-group-id"); }
bool IsJSONOutput(const cli::Context& c) { return c.IsSet("output"); }

// Three outcomes: an empty optional when the flag is absent, a bool for a known word, and an error
// for anything else, an empty value included.
util::Result<std::optional<bool>> GetRouting(const cli::Context& c) {
  if (!c.IsSet("routing")) return std::optional<bool>();
  std::string value = c.String("routing");
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (auto& ch : value) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (value == "global") return std::optional<bool>(true);
  if (value == "local") return std::optional<bool>(false);
  return NewInvalidValueError("routing", {"global", "local"});
}

util::Error NewMissingMultipleFlagsError(const std::vector<std::string>& flags) {
  // The outer quotes and dashes close what Join leaves open: {"a", "b"} joins to "a', '--b" and
  // becomes "'--a', '--b'".
  const std::string list = "'--" + Join(flags, "', '--") + "'";
  return errors::NewInvalidUsageError(i18n::T("Options {{.Flags}} are missing.", {{"Flags", list}}));
}

util::Error NewInvalidValueError(const std::string& flag, const std::vector<std::string>& values) {
  return errors::NewInvalidUsageError(i18n::T("Invalid value for option {{.Option}}, only '{{.Values}}' are permitted",
                                              {{"Option", "'--" + flag + "'"}, {"Values", Join(values, " | ")}}));
}

util::Result<std::string> GetAccountIDFromCrn(const std::string& vpcCrn) {
  const std::string sep = ":a/";
  const auto at = vpcCrn.find(sep);
  if (at != std::string::npos) {
    // The piece between the first separator and the next one (or the end).
    const auto start = at + sep.size();
    // Cutting at the next separator keeps a later segment from supplying the colon:
    // "x:a/12:a/34:y" gives the piece "12", which has none and is refused, while "x:a/12:y" gives
    // "12:y" and so "12".
    const auto next = vpcCrn.find(sep, start);
    const std::string piece = vpcCrn.substr(start, next == std::string::npos ? std::string::npos : next - start);
    const auto colon = piece.find(':');
    // A colon at position 0 means an empty account, which is refused like a missing one.
    if (colon != std::string::npos && colon > 0) return piece.substr(0, colon);
  }
  return errors::NewInvalidUsageError(i18n::T("{{.Input}} is required.", {{"Input", "network_id"}}));
}

}  // namespace vg::plugin::utils
