// Usage errors and value checks shared by the command handlers.
#pragma once

#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::plugin::utils {

// "Options '--a', '--b' are missing." as an InvalidUsageError, even for a single name.
util::Error NewMissingMultipleFlagsError(const std::vector<std::string>& flags);

// "Invalid value for option '--flag', only 'v1 | v2' are permitted" as an InvalidUsageError.
util::Error NewInvalidValueError(const std::string& flag, const std::vector<std::string>& values);

// The account in a CRN's ":a/ACCOUNT:" segment; "" and an InvalidUsageError when there is none.
util::Result<std::string> GetAccountIDFromCrn(const std::string& vpcCrn);

}  // namespace vg::plugin::utils
