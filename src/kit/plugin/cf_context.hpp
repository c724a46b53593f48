// The Cloud Foundry side of the host session, as a plug-in sees it.
#pragma once

#include <string>

#include "kit/configuration/cf_config.hpp"
#include "util/result.hpp"

namespace vg::kit::plugin {

class CFContext {
 public:
  virtual ~CFContext() = default;

  virtual std::string APIEndpoint() = 0;
  virtual std::string APIVersion() = 0;
  virtual configuration::OrganizationFields CurrentOrganization() = 0;
  virtual configuration::SpaceFields CurrentSpace() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasTargetedOrganization() = 0;
  virtual bool HasTargetedSpace() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual std::string UAAEndpoint() = 0;
  virtual std::string UAAToken() = 0;
  virtual std::string UAARefreshToken() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
  // Fetches a new token pair from the authorization server and stores it; gives the new
  // access value (scheme word, blank, token).
  virtual util::Result<std::string> RefreshUAAToken() = 0;
};

// The view over the host store's Cloud Foundry file.
class cfConfigWrapper : public CFContext {
 public:
  explicit cfConfigWrapper(configuration::CFConfig& config) : config_(config) {}

  std::string APIEndpoint() override { return config_.APIEndpoint(); }
  std::string APIVersion() override { return config_.APIVersion(); }
  configuration::OrganizationFields CurrentOrganization() override { return config_.CurrentOrganization(); }
  configuration::SpaceFields CurrentSpace() override { return config_.CurrentSpace(); }
  std::string DopplerEndpoint() override { return config_.DopplerEndpoint(); }
  bool HasAPIEndpoint() override { return config_.HasAPIEndpoint(); }
  bool HasTargetedOrganization() override { return config_.HasTargetedOrganization(); }
  bool HasTargetedSpace() override { return config_.HasTargetedSpace(); }
  bool IsLoggedIn() override { return config_.IsLoggedIn(); }
  std::string UAAEndpoint() override { return config_.UAAEndpoint(); }
  std::string UAAToken() override { return config_.AccessToken(); }
  std::string UAARefreshToken() override { return config_.RefreshToken(); }
  std::string UserEmail() override { return config_.UserEmail(); }
  std::string UserGUID() override { return config_.UserGUID(); }
  std::string Username() override { return config_.Username(); }
  util::Result<std::string> RefreshUAAToken() override;

 private:
  configuration::CFConfig& config_;
};

}  // namespace vg::kit::plugin
