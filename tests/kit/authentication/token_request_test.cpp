/*
 * Checks how a TokenRequest is built and written into a form, without any client or server:
 * options change the request first, then SetValue fills the map.
 */
#include "kit/authentication/token_request.hpp"

#include <gtest/gtest.h>

namespace vg::kit::authentication {
namespace {

TEST(TokenRequest, RefreshGrantFillsTheForm) {
  // The old grant_type must be replaced, not joined by a second value, while the unrelated
  // parameter survives. Empty settings are still written, as empty strings.
  Values values{{"grant_type", {"old"}}, {"other", {"kept"}}};
  RefreshTokenRequest("").SetValue(values);
  EXPECT_EQ(
      values,
      (Values{
          {"grant_type", {"refresh_token"}}, {"response_type", {""}}, {"refresh_token", {""}}, {"other", {"kept"}}}));
}

TEST(TokenRequest, OptionsApplyInOrderAndTheLastValueOfAParameterStays) {
  const TokenRequest request =
      RefreshTokenRequest("r1", {[](TokenRequest& r) {
                                   r.SetResponseType({"cloud_iam", "uaa"});
                                 },
                                 [](TokenRequest& r) { r.SetTokenParam("refresh_token", "r2"); }});
  EXPECT_EQ(request.GrantType(), "refresh_token");
  EXPECT_EQ(request.ResponseTypes(), (std::vector<ResponseType>{"cloud_iam", "uaa"}));

  Values values;
  request.SetValue(values);
  // Both types share one comma-joined value; they are not two values of the parameter.
  EXPECT_EQ(values["response_type"], std::vector<std::string>{"cloud_iam,uaa"});
  EXPECT_EQ(values["refresh_token"], std::vector<std::string>{"r2"});
}

}  // namespace
}  // namespace vg::kit::authentication
