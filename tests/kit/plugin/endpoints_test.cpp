/*
 * Checks version comparison and the building of service addresses. An address starts as a public
 * or private template in the endpoints table, and ServiceEndpoint replaces its domain and region
 * placeholders. The domain can come from CloudDomain, which maps a cloud name to it. Failures come
 * back as error values whose exact text is compared.
 */
#include "kit/plugin/endpoints.hpp"

#include <gtest/gtest.h>

#include "kit/plugin/compare_version.hpp"

namespace vg::kit::plugin {
namespace {

TEST(CompareVersion, ComparesPiecesAsNumbers) {
  struct Case {
    const char* first;
    const char* second;
    int want;
  };
  const Case cases[] = {
      {"0.1.1", "0.1.1", 0},  {"0.1.1", "0.1.1.0", 0}, {"0.2", "0.1.9", 1}, {"", "0.1.1", -1},
      {"0.1.0", "0.1.1", -1}, {"0.5.0", "0.1.1", 1},   {"0.10", "0.9", 1},  {"1.x.0", "1.0", 0},
      {"+1", "1", 0},         {"+-1", "0", 0},         {"-1", "0", -1},     {"0.1.1", "0.1.10", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compareVersion(c.first, c.second), c.want) << c.first << " vs " << c.second;
  }
}

TEST(Endpoints, TableHoldsEightServicesWithTheirPrivateForms) {
  ASSERT_EQ(endpoints().size(), 8u);
  for (const auto& [service, templates] : endpoints()) {
    const std::string pub(templates.PublicEndpoint);
    const std::string priv(templates.PrivateEndpoint);
    EXPECT_EQ(pub.rfind("https://", 0), 0u) << service;
    EXPECT_TRUE(pub.ends_with("<cloud_domain>")) << service;
    EXPECT_EQ(pub.find("<region>"), std::string::npos) << service;
    const std::string host = pub.substr(8);
    if (service == "global-search" || service == "global-tagging") {
      // These two services carry the private part after the first label: api.search.example
      // becomes api.private.us-south.search.example. The others carry it in front of the whole
      // host.
      const auto dot = host.find('.');
      EXPECT_EQ(priv, "https://" + host.substr(0, dot + 1) + "private.<region>." + host.substr(dot + 1)) << service;
    } else {
      EXPECT_EQ(priv, "https://private.<region>." + host) << service;
    }
  }
}

TEST(Endpoints, CloudDomainByName) {
  EXPECT_EQ(CloudDomain("lumora").value(), std::string(kProductionCloudDomain));
  EXPECT_EQ(CloudDomain("staging").value(), "test." + std::string(kProductionCloudDomain));
  // Cloud names are matched with their case, so the capital S makes this one unknown.
  const auto unknown = CloudDomain("Staging");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().text(), "unknown cloud name 'Staging'");
}

TEST(Endpoints, ServiceEndpointFillsDomainAndRegion) {
  EXPECT_EQ(ServiceEndpoint("billing", "test.example", "", false).value(), "https://billing.test.example");
  EXPECT_EQ(ServiceEndpoint("billing", "test.example", "eu-de", true).value(),
            "https://private.eu-de.billing.test.example");
  EXPECT_EQ(ServiceEndpoint("global-search", "example", "us-south", true).value(),
            "https://api.private.us-south.search.example");
  // A region given for a public endpoint is simply not used.
  EXPECT_EQ(ServiceEndpoint("global-catalog", "example", "us-south", false).value(), "https://catalog.example");
}

TEST(Endpoints, ServiceEndpointErrors) {
  struct Case {
    const char* service;
    const char* domain;
    const char* region;
    bool is_private;
    const char* want;
  };
  // Each row has a single thing wrong, so the expected message does not depend on the order of the
  // checks. The region is demanded just for a private endpoint; the rows for public ones leave it
  // empty without complaint.
  const Case cases[] = {
      {"nothing", "example", "", false, "the endpoint of service 'nothing' was unknown"},
      {"billing", "", "", false, "the cloud domain is empty"},
      {"account-management", "example", "", true,
       "region is required to get the endpoint of service 'account-management'"},
  };
  for (const auto& c : cases) {
    const auto got = ServiceEndpoint(c.service, c.domain, c.region, c.is_private);
    ASSERT_FALSE(got.ok()) << c.service;
    EXPECT_EQ(got.error().text(), c.want);
  }
}

}  // namespace
}  // namespace vg::kit::plugin
