// The identity claims carried in the payload of a stored bearer token. They are only read: the
// signature is not checked and the expiry is not compared with the clock.
#pragma once

#include <string>
#include <string_view>

#include "util/rfc3339.hpp"

namespace vg::kit::configuration {

struct AccountsInfo {
  std::string AccountID;     // "bss"
  std::string IMSAccountID;  // "ims"
  bool Valid = false;        // "valid"
  bool operator==(const AccountsInfo&) const = default;
};

struct IAMTokenInfo {
  std::string IAMID;        // "iam_id"
  std::string ID;           // "id"
  std::string RealmID;      // "realmid"
  std::string Identifier;   // "identifier"
  std::string Firstname;    // "given_name"
  std::string Lastname;     // "family_name"
  std::string Fullname;     // "name"
  std::string UserEmail;    // "email"
  AccountsInfo Accounts;    // "account"
  std::string Subject;      // "sub"
  std::string SubjectType;  // "sub_type"; "ServiceId" for a service identity
  std::string Issuer;       // "iss"
  std::string GrantType;    // "grant_type"
  std::string Scope;        // "scope"
  util::DateTime Expiry;    // "exp", integer seconds since the epoch, read in the local zone
  util::DateTime IssueAt;   // "iat", likewise
  bool operator==(const IAMTokenInfo&) const = default;
};

struct UAATokenInfo {
  std::string Username;    // "user_name"
  std::string Email;       // "email"
  std::string UserGUID;    // "user_id"
  util::DateTime Expiry;   // "exp"
  util::DateTime IssueAt;  // "iat"
  bool operator==(const UAATokenInfo&) const = default;
};

// The claims of a JSON Web Token, scheme word in front allowed ("Bearer eyJ..."). Anything that
// is not a well-formed token (fewer than three pieces, a payload that is not unpadded base64url
// or not a JSON object of the expected member types) gives empty claims, never an error.
IAMTokenInfo NewIAMTokenInfo(std::string_view token);
UAATokenInfo NewUAATokenInfo(std::string_view token);

}  // namespace vg::kit::configuration
