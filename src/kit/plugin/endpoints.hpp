// Where the cloud's platform services answer, by cloud, region and network.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::kit::plugin {

// The production cloud's domain: every service host and the default identity endpoint derive
// from it. The staging cloud lives under "test." in front of it.
inline constexpr std::string_view kProductionCloudDomain = "cloud.lumora.com";

// URL templates of one service; "<cloud_domain>" and "<region>" are filled in by ServiceEndpoint.
struct EndpointTemplates {
  std::string_view PublicEndpoint;
  std::string_view PrivateEndpoint;
};

// The eight platform services that GetEndpoint knows.
const std::map<std::string_view, EndpointTemplates, std::less<>>& endpoints();

// The domain of a cloud by its name: "lumora" (production) or "staging"; names are case-sensitive.
util::Result<std::string> CloudDomain(std::string_view cloud_name);

// The endpoint of `service` under `cloud_domain`, the private one when `is_private`. `region`
// may be empty for the public endpoints, which carry no region.
util::Result<std::string> ServiceEndpoint(std::string_view service, std::string_view cloud_domain,
                                          std::string_view region, bool is_private);

}  // namespace vg::kit::plugin
