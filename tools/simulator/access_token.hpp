// Access tokens in the shape of a JSON Web Token: base64url header, claims and an HMAC-SHA-256
// signature under the simulator's key. Clients only read the claims; the simulator checks the
// signature so that a token it did not mint is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simulator/users.hpp"

namespace vg::tools::simulator {

struct AccessTokenFacts {
  std::string email;
  std::string account_id;
  std::uint64_t seq = 0;
  std::int64_t exp = 0;  // seconds since the epoch
};

struct MintRequest {
  const User* user = nullptr;
  std::string grant_type;
  std::int64_t iat = 0;
  std::int64_t exp = 0;
  std::uint64_t seq = 0;
};

std::string MintAccessToken(std::string_view key, const MintRequest& request);
// The facts of a token signed with `key`; nothing for any other text. Expiry is not checked here.
std::optional<AccessTokenFacts> ReadAccessToken(std::string_view key, std::string_view token);

}  // namespace vg::tools::simulator
