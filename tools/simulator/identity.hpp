// The identity service's side of the simulator: token grants, refresh tokens, and the check of
// the bearer token on every service request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/state.hpp"
#include "simulator/users.hpp"
#include "util/result.hpp"

namespace vg::tools::simulator {

struct IdentitySettings {
  std::int64_t access_token_ttl = 3600;      // seconds
  std::int64_t refresh_token_ttl = 2592000;  // seconds
};

struct TokenPair {
  std::string access_token;
  std::string refresh_token;
  std::int64_t expiration = 0;  // seconds since the epoch
  std::int64_t expires_in = 0;
};

// A refusal of the identity service, in its own error shape (errorCode and friends).
class IdentityError : public util::ErrorDetail {
 public:
  IdentityError(int status, std::string code, std::string message, std::string details = "")
      : status(status), code(std::move(code)), message(std::move(message)), details(std::move(details)) {}
  std::string text() const override { return code + ": " + message; }
  int status;
  std::string code;
  std::string message;
  std::string details;
};

class Identity {
 public:
  Identity(State& state, std::vector<User> users, IdentitySettings settings);

  // grant_type=password: any known user; the simulator keeps no passwords.
  util::Result<TokenPair> PasswordGrant(const std::string& username);
  // grant_type=refresh_token. The presented token stays usable until it expires.
  util::Result<TokenPair> RefreshGrant(const std::string& refresh_token);

  // The user behind an Authorization header value, or a 401 ApiError.
  util::Result<User> Authenticate(std::string_view authorization);
  // The sequence number of a valid access token (for the request log), or nothing.
  std::optional<std::uint64_t> TokenSeq(std::string_view authorization);

  // Makes every token issued so far expired: access tokens, and refresh tokens too if asked.
  void ExpireTokens(bool refresh_tokens_too);

  const User* FindUser(std::string_view email) const;
  const std::vector<User>& users() const { return users_; }

 private:
  util::Result<TokenPair> Issue(StateData& data, const User& user, const std::string& grant_type);

  State& state_;
  std::vector<User> users_;
  IdentitySettings settings_;
};

}  // namespace vg::tools::simulator
