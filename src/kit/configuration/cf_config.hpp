// The store of the Cloud Foundry file: reading and writing operations over CFConfigData.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/configuration/cf_config_data.hpp"
#include "kit/configuration/store.hpp"

namespace vg::kit::configuration {

class CFConfig {
 public:
  // The record starts from the defaults that suit whether the file exists yet.
  CFConfig(std::unique_ptr<Persistor> persistor, ErrorHandler on_error);

  void SetErrorHandler(ErrorHandler on_error) { store_.SetErrorHandler(std::move(on_error)); }

  // A copy of the whole record.
  CFConfigData Data();
  std::string AccessToken();
  std::string RefreshToken();
  std::string APIVersion();
  std::string APIEndpoint();  // the Target
  bool HasAPIEndpoint();      // APIVersion and Target both set
  std::string AuthorizationEndpoint();
  std::string UAAEndpoint();
  std::string DopplerEndpoint();
  std::string RoutingAPIEndpoint();
  OrganizationFields CurrentOrganization();
  SpaceFields CurrentSpace();
  bool HasTargetedOrganization();  // GUID and Name both set
  bool HasTargetedSpace();         // GUID and Name both set
  bool IsLoggedIn();               // AccessToken set
  // Claims of the access token; empty when it is not a well-formed token.
  std::string UserEmail();
  std::string UserGUID();
  std::string Username();
  std::string UAAOAuthClient();
  std::string UAAOAuthClientSecret();
  std::string Locale();
  std::string Trace();
  std::string ColorEnabled();
  bool IsSSLDisabled();

  // Token writes: every key of the file is kept.
  void SetAccessToken(const std::string& token);
  void SetRefreshToken(const std::string& token);

  // Whole-record writes.
  void SetSSLDisabled(bool disabled);
  void SetColorEnabled(const std::string& enabled);
  void SetLocale(const std::string& locale);
  void SetTrace(const std::string& trace);
  // AccessToken, RefreshToken, OrganizationFields, SpaceFields and LoginAt cleared.
  void ClearSession();
  // APIVersion, Target, AuthorizationEndpoint, UaaEndpoint, RoutingAPIEndpoint and
  // DopplerEndpoint cleared.
  void UnsetAPI();
  // Any other change of the record, written as a whole.
  void Update(const std::function<void(CFConfigData&)>& change);

 private:
  template <class F>
  auto Read(F&& f) {
    return store_.Read(std::forward<F>(f));
  }

  Store<CFConfigData> store_;
};

}  // namespace vg::kit::configuration
