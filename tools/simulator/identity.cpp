/*
 * Issues token pairs and checks bearer tokens against the shared State. Access tokens are not
 * stored: their signature, expiry and sequence number decide, while refresh tokens are looked up
 * by their SHA-256 hash. Both grants end in Issue inside a Modify call, so the new number and the
 * stored record belong to one change. Forced expiry touches no token; it raises the lowest
 * sequence number still accepted.
 */
#include "simulator/identity.hpp"

#include "common/encoding.hpp"
#include "common/time_text.hpp"
#include "simulator/access_token.hpp"
#include "simulator/crypto.hpp"
#include "simulator/model.hpp"

namespace vg::tools::simulator {
namespace {

// Error codes of the identity service that clients tell apart.
constexpr const char* kInvalidToken = "LXNIM0407E";
constexpr const char* kRefreshTokenExpired = "LXNIM0408E";
constexpr const char* kUnknownUser = "LXNIM0602E";

std::int64_t NowSeconds() { return common::NowMillis() / 1000; }

util::Error Unauthorized(std::string message) {
  return Refuse(401, "not_authorized", std::move(message), "Authorization", "header");
}

}  // namespace

Identity::Identity(State& state, std::vector<User> users, IdentitySettings settings)
    : state_(state), users_(std::move(users)), settings_(settings) {}

// The pointer leads into users_, which does not change after construction, so it stays good as
// long as this object lives. The match is exact, including case.
const User* Identity::FindUser(std::string_view email) const {
  for (const auto& u : users_) {
    if (u.email == email) return &u;
  }
  return nullptr;
}

// Call it only from within State::Modify, as it changes data; setting the changed flag is left to
// the caller.
util::Result<TokenPair> Identity::Issue(StateData& data, const User& user, const std::string& grant_type) {
  const std::int64_t now = NowSeconds();
  // Forget refresh tokens that can no longer be used, so the state stays small.
  for (auto it = data.refresh_tokens.begin(); it != data.refresh_tokens.end();) {
    // erase returns the next element, which keeps the loop valid. A token purged here is later
    // refused as invalid, no longer as expired.
    it = it->second.expires_at <= now ? data.refresh_tokens.erase(it) : std::next(it);
  }
  TokenPair pair;
  // Both tokens of the pair carry this one number, so either can be cut off by its own threshold.
  const std::uint64_t seq = data.NextSeq();
  pair.expires_in = settings_.access_token_ttl;
  pair.expiration = now + settings_.access_token_ttl;
  pair.access_token = MintAccessToken(data.signing_key, MintRequest{&user, grant_type, now, pair.expiration, seq});
  pair.refresh_token = common::RandomHex(32);
  // Only the hash is kept; the refresh token itself exists just in the answer.
  data.refresh_tokens[Sha256Hex(pair.refresh_token)] =
      RefreshTokenRecord{user.email, now + settings_.refresh_token_ttl, seq};
  return pair;
}

util::Result<TokenPair> Identity::PasswordGrant(const std::string& username) {
  const User* user = FindUser(username);
  // An unknown user is refused before Modify, so the state is not touched.
  if (!user) {
    return util::Error::Make<IdentityError>(400, kUnknownUser, "Provided user not found or active",
                                            "No user " + username + " is known to this identity service.");
  }
  return state_.Modify([&](StateData& data, bool& changed) {
    changed = true;
    return Issue(data, *user, "password");
  });
}

util::Result<TokenPair> Identity::RefreshGrant(const std::string& refresh_token) {
  return state_.Modify([&](StateData& data, bool& changed) -> util::Result<TokenPair> {
    const auto it = data.refresh_tokens.find(Sha256Hex(refresh_token));
    // An unknown token and a token whose user is gone both give null here. Past the next check, a
    // non-null user also proves that the iterator can be dereferenced.
    const User* user = it == data.refresh_tokens.end() ? nullptr : FindUser(it->second.email);
    if (refresh_token.empty() || !user) {
      return util::Error::Make<IdentityError>(400, kInvalidToken, "Provided refresh token is invalid");
    }
    if (it->second.expires_at <= NowSeconds() || it->second.seq < data.refresh_valid_from_seq) {
      return util::Error::Make<IdentityError>(400, kRefreshTokenExpired, "Provided refresh token is expired");
    }
    // Set only once all checks have passed, so a refusal does not mark the state as changed.
    changed = true;
    return Issue(data, *user, "refresh_token");
  });
}

util::Result<User> Identity::Authenticate(std::string_view authorization) {
  if (authorization.empty()) return Unauthorized("The request carries no Authorization header.");
  constexpr std::string_view kScheme = "Bearer ";
  // The "<=" also refuses a header that is just "Bearer " with no token behind it.
  if (authorization.size() <= kScheme.size() || authorization.substr(0, kScheme.size()) != kScheme) {
    return Unauthorized("The Authorization header does not carry a bearer token.");
  }
  const std::string_view token = authorization.substr(kScheme.size());
  return state_.Read([&](const StateData& data) -> util::Result<User> {
    const auto facts = ReadAccessToken(data.signing_key, token);
    if (!facts) return Unauthorized("The bearer token is not valid.");
    // A token expires at the very second of exp, not after it: with exp 4600 it is refused from
    // 4600 on.
    if (facts->exp <= NowSeconds() || facts->seq < data.access_valid_from_seq) {
      return Unauthorized("The bearer token has expired.");
    }
    const User* user = FindUser(facts->email);
    if (!user) return Unauthorized("The bearer token names an unknown user.");
    return *user;
  });
}

// Ignores expiry and the threshold, unlike Authenticate, so a request refused for an expired token
// can still be traced to that token.
std::optional<std::uint64_t> Identity::TokenSeq(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  if (authorization.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  return state_.Read([&](const StateData& data) -> std::optional<std::uint64_t> {
    const auto facts = ReadAccessToken(data.signing_key, authorization.substr(kScheme.size()));
    if (!facts) return std::nullopt;
    return facts->seq;
  });
}

void Identity::ExpireTokens(bool refresh_tokens_too) {
  state_.Modify([&](StateData& data, bool& changed) {
    changed = true;
    // With next_seq at 8, a token numbered 7 is refused from now on and one numbered 8 passes.
    data.access_valid_from_seq = data.next_seq;
    if (refresh_tokens_too) data.refresh_valid_from_seq = data.next_seq;
    return 0;
  });
}

}  // namespace vg::tools::simulator
