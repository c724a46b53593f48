/*
 * Turns the middle piece of a dotted token into a typed record of claims. Payload cuts that piece
 * out and decodes it to JSON, and Claims fills a record from it through a table tying each JSON
 * key to a member. The two public functions differ only in record type and table. A failure at any
 * step ends in a default record, so a caller cannot tell a malformed token from one without
 * claims.
 */
#include "kit/configuration/token_info.hpp"

#include <array>
#include <optional>

#include "kit/lenient_record.hpp"
#include "util/base64.hpp"

namespace vg::kit::configuration {
namespace {

// The array size is written out in each of these tables, so a new claim needs the count raised
// along with it.
const std::array<FieldSpec<AccountsInfo>, 3> kAccountsInfoFields{
    Field<&AccountsInfo::AccountID>("bss"),
    Field<&AccountsInfo::IMSAccountID>("ims"),
    Field<&AccountsInfo::Valid>("valid"),
};

// Together with EncodeAccounts, this gives the nested table the function form that FieldWith
// takes, so "account" is read as a record inside the record.
bool DecodeAccounts(const Json& value, AccountsInfo& out) {
  return DecodeObject<AccountsInfo>(value, out, kAccountsInfoFields);
}
void EncodeAccounts(util::JsonWriter& out, const AccountsInfo& value) {
  EncodeObject<AccountsInfo>(out, value, kAccountsInfoFields);
}

const std::array<FieldSpec<IAMTokenInfo>, 16> kIAMTokenFields{
    Field<&IAMTokenInfo::IAMID>("iam_id"),
    Field<&IAMTokenInfo::ID>("id"),
    Field<&IAMTokenInfo::RealmID>("realmid"),
    Field<&IAMTokenInfo::Identifier>("identifier"),
    Field<&IAMTokenInfo::Firstname>("given_name"),
    Field<&IAMTokenInfo::Lastname>("family_name"),
    Field<&IAMTokenInfo::Fullname>("name"),
    Field<&IAMTokenInfo::UserEmail>("email"),
    FieldWith<&IAMTokenInfo::Accounts, DecodeAccounts, EncodeAccounts>("account"),
    Field<&IAMTokenInfo::Subject>("sub"),
    Field<&IAMTokenInfo::SubjectType>("sub_type"),
    Field<&IAMTokenInfo::Issuer>("iss"),
    Field<&IAMTokenInfo::GrantType>("grant_type"),
    Field<&IAMTokenInfo::Scope>("scope"),
    FieldWith<&IAMTokenInfo::Expiry, DecodeUnixTime, EncodeUnixTime>("exp"),
    FieldWith<&IAMTokenInfo::IssueAt, DecodeUnixTime, EncodeUnixTime>("iat"),
};

const std::array<FieldSpec<UAATokenInfo>, 5> kUAATokenFields{
    Field<&UAATokenInfo::Username>("user_name"),
    Field<&UAATokenInfo::Email>("email"),
    Field<&UAATokenInfo::UserGUID>("user_id"),
    FieldWith<&UAATokenInfo::Expiry, DecodeUnixTime, EncodeUnixTime>("exp"),
    FieldWith<&UAATokenInfo::IssueAt, DecodeUnixTime, EncodeUnixTime>("iat"),
};

// The decoded payload, the second of at least three "."-separated pieces.
std::optional<Json> Payload(std::string_view token) {
  // A scheme word falls into the first piece, which is skipped: "Bearer a.b.c" has its dots at 8
  // and 10 and yields "b".
  const auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = token.find('.', first + 1);
  // The third piece must exist but may be empty: "a.b." goes on, "a.b" does not.
  if (second == std::string_view::npos) return std::nullopt;
  auto bytes = util::Base64Decode(token.substr(first + 1, second - first - 1), util::kBase64RawUrl);
  if (!bytes) return std::nullopt;
  auto doc = ParseJson(*bytes);
  if (!doc) return std::nullopt;
  return std::move(doc).value();
}

// All claims or none: a single member of the wrong type voids the whole record.
template <class Info, std::size_t N>
Info Claims(std::string_view token, const std::array<FieldSpec<Info>, N>& fields) {
  const auto payload = Payload(token);
  if (!payload) return {};
  if (payload->is_null()) return {};
  Info info;
  // Returns a fresh record instead of info, which could already hold members decoded before the
  // failing one.
  if (!DecodeObject<Info>(*payload, info, fields)) return {};
  return info;
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(std::string_view token) { return Claims(token, kIAMTokenFields); }
UAATokenInfo NewUAATokenInfo(std::string_view token) { return Claims(token, kUAATokenFields); }

}  // namespace vg::kit::configuration
