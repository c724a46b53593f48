#include "plugin/utils/endpoint.hpp"

#include <cstdlib>

namespace vg::plugin::utils {
namespace {

std::string NonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::string GetEndpoint(kit::plugin::PluginContext& context) {
  std::string endpoint = NonEmptyEnv("KAVEXCLOUD_VG_API_ENDPOINT");
  if (endpoint.empty()) {
    endpoint = context.CloudName() == "staging" ? kStagingServiceHost : kProductionServiceHost;
  }
  if (context.IsPrivateEndpointEnabled() && endpoint.rfind("private", 0) != 0) endpoint = "private." + endpoint;
  return endpoint;
}

std::string APIVersion() {
  std::string v = NonEmptyEnv("KAVEXCLOUD_VG_VERSION");
  return v.empty() ? kDefaultAPIVersion : v;
}

}  // namespace vg::plugin::utils
