// Usage errors and value checks shared by the command handlers.
#pragma once

#include <string>
#include <vector>

#include <optional>

#include "cli/context.hpp"
#include "util/result.hpp"

namespace vg::plugin::utils {

// Option readers. An option counts as given when it stands on the command line, even with an
// empty value. The required ones fail with "Flag '--x' is required." as a usage error.
util::Result<std::string> GetName(const cli::Context& c);
util::Result<std::string> GetLocation(const cli::Context& c);
util::Result<std::string> GetNetworkType(const cli::Context& c);
std::string GetNetworkId(const cli::Context& c);
std::string GetNetworkAccountID(const cli::Context& c);
std::string GetResourceGroupID(const cli::Context& c);
// true for global, false for local (any letter case), nothing when not given.
util::Result<std::optional<bool>> GetRouting(const cli::Context& c);
// JSON mode: --output given, whatever its value.
bool IsJSONOutput(const cli::Context& c);

// "Options '--a', '--b' are missing." as an InvalidUsageError, even for a single name.
util::Error NewMissingMultipleFlagsError(const std::vector<std::string>& flags);

// "Invalid value for option '--flag', only 'v1 | v2' are permitted" as an InvalidUsageError.
util::Error NewInvalidValueError(const std::string& flag, const std::vector<std::string>& values);

// The account in a CRN's ":a/ACCOUNT:" segment; "" and an InvalidUsageError when there is none.
util::Result<std::string> GetAccountIDFromCrn(const std::string& vpcCrn);

}  // namespace vg::plugin::utils
