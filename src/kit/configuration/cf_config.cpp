/*
 * Gives named access to one CFConfigData record held in a Store. Getters pass a small lambda to
 * Read and return a copy of what it picks. Setters take one of two paths: the two token setters
 * use WriteRaw and change the record and its raw JSON together, while the others go through
 * Update, which hands the change to WriteRecord.
 */
#include "kit/configuration/cf_config.hpp"

#include "kit/configuration/token_info.hpp"

namespace vg::kit::configuration {

CFConfig::CFConfig(std::unique_ptr<Persistor> persistor, ErrorHandler on_error)
    : store_(std::move(persistor), CFConfigData::NewDefault(persistor->Exists()), std::move(on_error)) {}

CFConfigData CFConfig::Data() {
  // The lambda's return type is deduced without a reference, so callers get their own copy, and
  // changing it does not touch the store.
  return Read([](const CFConfigData& d) { return d; });
}
std::string CFConfig::AccessToken() {
  return Read([](const CFConfigData& d) { return d.AccessToken; });
}
std::string CFConfig::RefreshToken() {
  return Read([](const CFConfigData& d) { return d.RefreshToken; });
}
std::string CFConfig::APIVersion() {
  return Read([](const CFConfigData& d) { return d.APIVersion; });
}
std::string CFConfig::APIEndpoint() {
  return Read([](const CFConfigData& d) { return d.Target; });
}
bool CFConfig::HasAPIEndpoint() {
  return Read([](const CFConfigData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}
std::string CFConfig::AuthorizationEndpoint() {
  return Read([](const CFConfigData& d) { return d.AuthorizationEndpoint; });
}
std::string CFConfig::UAAEndpoint() {
  return Read([](const CFConfigData& d) { return d.UaaEndpoint; });
}
std::string CFConfig::DopplerEndpoint() {
  return Read([](const CFConfigData& d) { return d.DopplerEndpoint; });
}
std::string CFConfig::RoutingAPIEndpoint() {
  return Read([](const CFConfigData& d) { return d.RoutingAPIEndpoint; });
}
OrganizationFields CFConfig::CurrentOrganization() {
  return Read([](const CFConfigData& d) { return d.OrganizationFields; });
}
SpaceFields CFConfig::CurrentSpace() {
  return Read([](const CFConfigData& d) { return d.SpaceFields; });
}
bool CFConfig::HasTargetedOrganization() {
  // Both fields must be set: a GUID stored without a Name does not count as a target.
  return Read(
      [](const CFConfigData& d) { return !d.OrganizationFields.GUID.empty() && !d.OrganizationFields.Name.empty(); });
}
bool CFConfig::HasTargetedSpace() {
  return Read([](const CFConfigData& d) { return !d.SpaceFields.GUID.empty() && !d.SpaceFields.Name.empty(); });
}
bool CFConfig::IsLoggedIn() {
  // Only the presence of a token is tested, so an expired one still counts as logged in.
  return Read([](const CFConfigData& d) { return !d.AccessToken.empty(); });
}
// Each of these three getters reads the store and parses the token again. If the token is replaced
// between two calls, the email and the GUID can belong to different users.
std::string CFConfig::UserEmail() { return NewUAATokenInfo(AccessToken()).Email; }
std::string CFConfig::UserGUID() { return NewUAATokenInfo(AccessToken()).UserGUID; }
std::string CFConfig::Username() { return NewUAATokenInfo(AccessToken()).Username; }
std::string CFConfig::UAAOAuthClient() {
  return Read([](const CFConfigData& d) { return d.UAAOAuthClient; });
}
std::string CFConfig::UAAOAuthClientSecret() {
  return Read([](const CFConfigData& d) { return d.UAAOAuthClientSecret; });
}
std::string CFConfig::Locale() {
  return Read([](const CFConfigData& d) { return d.Locale; });
}
std::string CFConfig::Trace() {
  return Read([](const CFConfigData& d) { return d.Trace; });
}
std::string CFConfig::ColorEnabled() {
  return Read([](const CFConfigData& d) { return d.ColorEnabled; });
}
bool CFConfig::IsSSLDisabled() {
  return Read([](const CFConfigData& d) { return d.SSLDisabled; });
}

void CFConfig::SetAccessToken(const std::string& token) {
  store_.WriteRaw([&](CFConfigData& d) {
    d.AccessToken = token;
    // The typed field and the raw member must change together, under the key that the field table
    // uses; otherwise getters and the raw JSON would disagree.
    d.raw["AccessToken"] = token;
  });
}

void CFConfig::SetRefreshToken(const std::string& token) {
  // This is a write of its own: a caller storing a new token pair makes two writes, and between
  // them the new access token stands beside the old refresh token.
  store_.WriteRaw([&](CFConfigData& d) {
    d.RefreshToken = token;
    d.raw["RefreshToken"] = token;
  });
}

void CFConfig::Update(const std::function<void(CFConfigData&)>& change) { store_.WriteRecord(change); }

void CFConfig::SetSSLDisabled(bool disabled) {
  Update([&](CFConfigData& d) { d.SSLDisabled = disabled; });
}
void CFConfig::SetColorEnabled(const std::string& enabled) {
  Update([&](CFConfigData& d) { d.ColorEnabled = enabled; });
}
void CFConfig::SetLocale(const std::string& locale) {
  Update([&](CFConfigData& d) { d.Locale = locale; });
}
void CFConfig::SetTrace(const std::string& trace) {
  Update([&](CFConfigData& d) { d.Trace = trace; });
}

void CFConfig::ClearSession() {
  // All five fields are cleared in one change. Endpoints, the OAuth client and preferences such as
  // the locale stay, so a new login can use the same API.
  Update([](CFConfigData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    d.OrganizationFields = {};
    d.SpaceFields = {};
    d.LoginAt = {};
  });
}

void CFConfig::UnsetAPI() {
  // Tokens and the targeted organization and space are left alone, so IsLoggedIn can still be true
  // after this while HasAPIEndpoint is false.
  Update([](CFConfigData& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
}

}  // namespace vg::kit::configuration
