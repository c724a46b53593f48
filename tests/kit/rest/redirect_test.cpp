#include "kit/rest/redirect.hpp"

#include <gtest/gtest.h>

namespace vg::kit::rest {
namespace {

util::URL Parse(const char* text) {
  auto url = util::ParseURL(text);
  EXPECT_TRUE(url.ok()) << text;
  return url.ok() ? *url : util::URL{};
}

TEST(JudgeRedirect, OriginSchemeAndScope) {
  using V = RedirectVerdict;
  const struct {
    const char* from;
    const char* to;
    V any;   // RedirectScope::kAnyOrigin
    V same;  // RedirectScope::kSameOrigin
  } cases[] = {
      {"https://api.example.com/a", "https://api.example.com/b?x=1", V::kFollow, V::kFollow},
      {"https://api.example.com/a", "https://API.Example.COM:443/b", V::kFollow, V::kFollow},
      {"http://127.0.0.1/a", "http://127.0.0.1:80/b", V::kFollow, V::kFollow},
      {"https://127.0.0.1:8443/a", "https://127.0.0.1:8443/b", V::kFollow, V::kFollow},
      // Only the host name was compared once: another port is another origin.
      {"https://127.0.0.1:8443/a", "https://127.0.0.1:9443/b", V::kFollowWithoutCredentials, V::kRefuseOtherOrigin},
      {"https://127.0.0.1/a", "https://127.0.0.1:8443/b", V::kFollowWithoutCredentials, V::kRefuseOtherOrigin},
      // A subdomain is another origin as well.
      {"https://example.com/a", "https://api.example.com/b", V::kFollowWithoutCredentials, V::kRefuseOtherOrigin},
      {"https://example.com/a", "https://example.com.evil.test/b", V::kFollowWithoutCredentials, V::kRefuseOtherOrigin},
      {"http://127.0.0.1:8080/a", "https://127.0.0.1:8080/b", V::kFollowWithoutCredentials, V::kRefuseOtherOrigin},
      // Never from https to plain http, not even on the same host and port.
      {"https://127.0.0.1:8443/a", "http://127.0.0.1:8443/b", V::kRefuseDowngrade, V::kRefuseDowngrade},
      {"https://127.0.0.1:8443/a", "http://127.0.0.1:9080/b", V::kRefuseDowngrade, V::kRefuseDowngrade},
      {"HTTPS://h/a", "HTTP://h/b", V::kRefuseDowngrade, V::kRefuseDowngrade},
      // A port written with leading zeros counts as another one.
      {"https://h/a", "https://h:0443/b", V::kFollowWithoutCredentials, V::kRefuseOtherOrigin},
  };
  for (const auto& c : cases) {
    const auto from = Parse(c.from);
    const auto to = Parse(c.to);
    EXPECT_EQ(JudgeRedirect(from, to, RedirectScope::kAnyOrigin), c.any) << c.from << " -> " << c.to;
    EXPECT_EQ(JudgeRedirect(from, to, RedirectScope::kSameOrigin), c.same) << c.from << " -> " << c.to;
  }
}

}  // namespace
}  // namespace vg::kit::rest
