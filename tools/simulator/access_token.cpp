/*
 * Turns a user and a time window into a signed three-part token, and turns such a token back into
 * the few facts the simulator acts on. Both directions compute the MAC over the encoded text
 * itself, so a signature check does not depend on how JSON is written. The two functions share
 * only the key, but must agree on the claim names and on the sequence number that opens jti.
 */
#include "simulator/access_token.hpp"

#include <nlohmann/json.hpp>

#include "common/encoding.hpp"
#include "util/base64.hpp"
#include "simulator/crypto.hpp"
#include "util/json_writer.hpp"

namespace vg::tools::simulator {

using nlohmann::ordered_json;

// The request's user must not be null: it is dereferenced at once.
std::string MintAccessToken(std::string_view key, const MintRequest& r) {
  const User& u = *r.user;
  const ordered_json header{{"kid", "vg-sim"}, {"alg", "HS256"}, {"typ", "JWT"}};
  const ordered_json claims{
      {"iam_id", u.iam_id},
      {"id", u.iam_id},
      {"realmid", "sim"},
      {"jti", std::to_string(r.seq) + "-" + common::RandomHex(8)},
      {"identifier", u.email},
      {"given_name", u.name},
      {"family_name", ""},
      {"name", u.name},
      {"email", u.email},
      {"sub", u.email},
      {"sub_type", "User"},
      {"account", ordered_json{{"valid", true}, {"bss", u.account_id}, {"ims", ""}, {"name", u.account_name}}},
      {"iat", r.iat},
      {"exp", r.exp},
      {"iss", "vg-sim/identity"},
      {"grant_type", r.grant_type},
      {"scope", "velora"},
  };
  const std::string signing_input = util::Base64Encode(util::WriteJson(header), util::kBase64RawUrl) + "." +
                                    util::Base64Encode(util::WriteJson(claims), util::kBase64RawUrl);
  return signing_input + "." + util::Base64Encode(HmacSha256(key, signing_input), util::kBase64RawUrl);
}

std::optional<AccessTokenFacts> ReadAccessToken(std::string_view key, std::string_view token) {
  const auto dot1 = token.find('.');
  // Text with fewer than two dots is refused: in "a.b" the second search finds nothing.
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : token.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return std::nullopt;
  const std::string_view signing_input = token.substr(0, dot2);
  const auto signature = util::Base64Decode(token.substr(dot2 + 1), util::kBase64RawUrl);
  // The signature is checked before the claims are decoded, so only text signed with this key
  // reaches the parser.
  if (!signature || !ConstantTimeEquals(*signature, HmacSha256(key, signing_input))) return std::nullopt;
  const auto payload = util::Base64Decode(token.substr(dot1 + 1, dot2 - dot1 - 1), util::kBase64RawUrl);
  if (!payload) return std::nullopt;
  const auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  try {
    AccessTokenFacts facts;
    facts.email = claims.at("email").get<std::string>();
    facts.account_id = claims.at("account").at("bss").get<std::string>();
    facts.exp = claims.at("exp").get<std::int64_t>();
    const std::string jti = claims.at("jti").get<std::string>();
    // Undoes the jti layout of MintAccessToken: "17-9f3a" gives 17. Text without leading digits
    // makes stoull throw, which the catch turns into nothing.
    facts.seq = std::stoull(jti.substr(0, jti.find('-')));
    return facts;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vg::tools::simulator
