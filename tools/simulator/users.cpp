/*
 * Builds the simulator's users, either the built-in pair or one parsed from a command-line rule.
 * Both ways go through MakeUser, which derives the remaining fields from the e-mail address, so
 * the same address gives the same identifier on each run.
 */
#include "simulator/users.hpp"

#include "simulator/crypto.hpp"
#include "simulator/validation.hpp"

namespace vg::tools::simulator {
namespace {

User MakeUser(std::string email, std::string account_id, std::string account_name) {
  User u;
  u.iam_id = "iam-" + Sha256Hex("iam:" + email).substr(0, 24);
  u.name = email.substr(0, email.find('@'));
  u.email = std::move(email);
  u.account_id = std::move(account_id);
  u.account_name = std::move(account_name);
  return u;
}

}  // namespace

std::vector<User> DefaultUsers() {
  return {
      MakeUser("user@example.com", "8d1f6a27c5e34b0f9a2b7c4d6e8f0a13", "Sim Account"),
      MakeUser("owner@example.com", "5c7e9a1b3d5f4e6a8b0c2d4e6f8a0b1c", "Network Owner Account"),
  };
}

util::Result<User> ParseUser(const std::string& rule) {
  const auto first = rule.find(':');
  const auto second = first == std::string::npos ? first : rule.find(':', first + 1);
  if (second == std::string::npos) {
    return util::Error::Text("--user wants EMAIL:ACCOUNT_ID:ACCOUNT_NAME, got \"" + rule + "\"");
  }
  std::string email = rule.substr(0, first);
  std::string account = rule.substr(first + 1, second - first - 1);
  // Only the first two colons separate. In "a@x:acc1:Dev:Ops" they stand at 3 and 8, giving the
  // account "acc1" and the name "Dev:Ops".
  std::string name = rule.substr(second + 1);
  if (email.find('@') == std::string::npos) return util::Error::Text("--user: not an e-mail address: " + email);
  if (!ValidAccountId(account)) return util::Error::Text("--user: not an account ID: " + account);
  if (name.empty()) return util::Error::Text("--user: the account name is empty");
  return MakeUser(std::move(email), std::move(account), std::move(name));
}

std::string DefaultResourceGroupId(const std::string& account_id) {
  // Cut to 32 characters, the length ValidResourceGroupId demands.
  return Sha256Hex("resource-group:" + account_id).substr(0, 32);
}

}  // namespace vg::tools::simulator
