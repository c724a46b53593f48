/*
 * Checks how the service address is built from the environment override, or a default host without
 * one, and the context's private-network setting. Trailing slashes are dropped, and a scheme is
 * kept if the override has one. A host that already starts with "private." is not prefixed twice.
 */
#include "plugin/utils/endpoint.hpp"

#include <gtest/gtest.h>

#include "client/fake_context.hpp"

namespace vg::plugin::utils {
namespace {

TEST(GetEndpoint, OverrideAsTypedAndPrivatePrefix) {
  const struct {
    std::optional<std::string> override;
    bool private_network;
    std::string want;
  } cases[] = {
      {std::nullopt, false, "vg.cloud.lumora.com"},
      {std::nullopt, true, "private.vg.cloud.lumora.com"},
      {"https://127.0.0.1:8443", false, "https://127.0.0.1:8443"},
      {"https://127.0.0.1:8443/", false, "https://127.0.0.1:8443"},
      {"https://127.0.0.1:8443//", false, "https://127.0.0.1:8443"},
      {"vg.example/", false, "vg.example"},
      // The prefix goes on the host, after the scheme.
      {"https://127.0.0.1:8443/", true, "https://private.127.0.0.1:8443"},
      {"http://vg.example", true, "http://private.vg.example"},
      {"vg.example", true, "private.vg.example"},
      {"https://private.vg.example", true, "https://private.vg.example"},
  };
  for (const auto& c : cases) {
    // Has to stay in scope until GetEndpoint has run, because the override is read from the
    // environment during that call.
    test::ScopedEnv env({{"KAVEXCLOUD_VG_API_ENDPOINT", c.override}});
    client::testing::FakeContext context;
    context.Private = c.private_network;
    EXPECT_EQ(GetEndpoint(context), c.want) << c.override.value_or("(unset)") << " private " << c.private_network;
  }
}

}  // namespace
}  // namespace vg::plugin::utils
