#include "plugin/utils/endpoint.hpp"

#include "util/environment.hpp"

namespace vg::plugin::utils {

std::string GetEndpoint(kit::plugin::PluginContext& context) {
  std::string endpoint = util::Getenv("KAVEXCLOUD_VG_API_ENDPOINT");
  if (endpoint.empty()) {
    endpoint = context.CloudName() == "staging" ? kStagingServiceHost : kProductionServiceHost;
  }
  // "https://host/" names the same service as "https://host"; paths are joined after it.
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  if (context.IsPrivateEndpointEnabled()) {
    // The prefix goes on the host name, after a scheme the override may carry.
    const auto scheme_end = endpoint.find("://");
    const std::size_t host = scheme_end == std::string::npos ? 0 : scheme_end + 3;
    if (endpoint.compare(host, 7, "private") != 0) endpoint.insert(host, "private.");
  }
  return endpoint;
}

std::string APIVersion() {
  std::string v = util::Getenv("KAVEXCLOUD_VG_VERSION");
  return v.empty() ? kDefaultAPIVersion : v;
}

}  // namespace vg::plugin::utils
