/*
 * Builds a service's address from a table of templates with placeholders for the cloud domain and
 * the region. ServiceEndpoint picks the public or private template, then fills in the domain and
 * the region, and gives an error rather than an address with its region left open. CloudDomain
 * separately maps a cloud name to a domain that a caller can pass in.
 */
#include "kit/plugin/endpoints.hpp"

namespace vg::kit::plugin {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains the placeholder is
  // not expanded again and the loop ends. from must not be empty, as an empty pattern matches
  // everywhere.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

constexpr std::string_view kCloudDomain = "<cloud_domain>";
constexpr std::string_view kRegion = "<region>";

}  // namespace

const std::map<std::string_view, EndpointTemplates, std::less<>>& endpoints() {
  static const std::map<std::string_view, EndpointTemplates, std::less<>> table = {
      {"global-search", {"https://api.search.<cloud_domain>", "https://api.private.<region>.search.<cloud_domain>"}},
      {"global-tagging", {"https://api.tags.<cloud_domain>", "https://api.private.<region>.tags.<cloud_domain>"}},
      {"account-management", {"https://accounts.<cloud_domain>", "https://private.<region>.accounts.<cloud_domain>"}},
      {"user-management", {"https://users.<cloud_domain>", "https://private.<region>.users.<cloud_domain>"}},
      {"billing", {"https://billing.<cloud_domain>", "https://private.<region>.billing.<cloud_domain>"}},
      {"enterprise", {"https://enterprise.<cloud_domain>", "https://private.<region>.enterprise.<cloud_domain>"}},
      {"resource-controller",
       {"https://resource-controller.<cloud_domain>", "https://private.<region>.resource-controller.<cloud_domain>"}},
      {"global-catalog", {"https://catalog.<cloud_domain>", "https://private.<region>.catalog.<cloud_domain>"}},
  };
  return table;
}

util::Result<std::string> CloudDomain(std::string_view cloud_name) {
  if (cloud_name == "lumora") return std::string(kProductionCloudDomain);
  if (cloud_name == "staging") return "test." + std::string(kProductionCloudDomain);
  return util::Error::Text("unknown cloud name '" + std::string(cloud_name) + "'");
}

util::Result<std::string> ServiceEndpoint(std::string_view service, std::string_view cloud_domain,
                                          std::string_view region, bool is_private) {
  const auto& table = endpoints();
  const auto found = table.find(service);
  const std::string_view pattern = found == table.end()
                                       ? std::string_view()
                                       : (is_private ? found->second.PrivateEndpoint : found->second.PublicEndpoint);
  // An unknown service and a known one without a template of the wanted kind both end here.
  if (pattern.empty()) {
    return util::Error::Text("the endpoint of service '" + std::string(service) + "' was unknown");
  }
  if (cloud_domain.empty()) return util::Error::Text("the cloud domain is empty");

  std::string endpoint(pattern);
  ReplaceAll(endpoint, kCloudDomain, cloud_domain);
  // Only the private templates in the table name a region, so public endpoints work without one. A
  // private billing endpoint in region r1 has a host that starts with private.r1.billing.
  if (!region.empty()) {
    ReplaceAll(endpoint, kRegion, region);
  } else if (endpoint.find(kRegion) != std::string::npos) {
    return util::Error::Text("region is required to get the endpoint of service '" + std::string(service) + "'");
  }
  return endpoint;
}

}  // namespace vg::kit::plugin
