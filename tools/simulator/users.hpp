// The people and accounts the simulator knows. Every user belongs to one account; the account's
// default resource group is derived from its ID so that it is stable across restarts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::tools::simulator {

struct User {
  std::string email;
  std::string iam_id;
  std::string name;
  std::string account_id;
  std::string account_name;
};

// Two users in two accounts: one to own gateways, one to own the networks they connect to.
std::vector<User> DefaultUsers();

// "EMAIL:ACCOUNT_ID:ACCOUNT_NAME" (the name may contain colons).
util::Result<User> ParseUser(const std::string& rule);

std::string DefaultResourceGroupId(const std::string& account_id);

}  // namespace vg::tools::simulator
