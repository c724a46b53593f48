#include "plugin/utils/options.hpp"

#include "plugin/errors/invalid_usage_error.hpp"
#include "plugin/i18n/translate.hpp"

namespace vg::plugin::utils {
namespace {

std::string Join(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

}  // namespace

util::Error NewMissingMultipleFlagsError(const std::vector<std::string>& flags) {
  const std::string list = "'--" + Join(flags, "', '--") + "'";
  return errors::NewInvalidUsageError(i18n::T("Options {{.Flags}} are missing.", {{"Flags", list}}));
}

util::Error NewInvalidValueError(const std::string& flag, const std::vector<std::string>& values) {
  return errors::NewInvalidUsageError(
      i18n::T("Invalid value for option {{.Option}}, only '{{.Values}}' are permitted",
              {{"Option", "'--" + flag + "'"}, {"Values", Join(values, " | ")}}));
}

util::Result<std::string> GetAccountIDFromCrn(const std::string& vpcCrn) {
  const std::string sep = ":a/";
  const auto at = vpcCrn.find(sep);
  if (at != std::string::npos) {
    // The piece between the first separator and the next one (or the end).
    const auto start = at + sep.size();
    const auto next = vpcCrn.find(sep, start);
    const std::string piece = vpcCrn.substr(start, next == std::string::npos ? std::string::npos : next - start);
    const auto colon = piece.find(':');
    if (colon != std::string::npos && colon > 0) return piece.substr(0, colon);
  }
  return errors::NewInvalidUsageError(i18n::T("{{.Input}} is required.", {{"Input", "network_id"}}));
}

}  // namespace vg::plugin::utils
