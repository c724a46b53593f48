#include "plugin/utils/endpoint.hpp"

#include "util/environment.hpp"

namespace vg::plugin::utils {

std::string GetEndpoint(kit::plugin::PluginContext& context) {
  std::string endpoint = util::Getenv("KAVEXCLOUD_VG_API_ENDPOINT");
  if (endpoint.empty()) {
    endpoint = context.CloudName() == "staging" ? kStagingServiceHost : kProductionServiceHost;
  }
  if (context.IsPrivateEndpointEnabled() && endpoint.rfind("private", 0) != 0) endpoint = "private." + endpoint;
  return endpoint;
}

std::string APIVersion() {
  std::string v = util::Getenv("KAVEXCLOUD_VG_VERSION");
  return v.empty() ? kDefaultAPIVersion : v;
}

}  // namespace vg::plugin::utils
