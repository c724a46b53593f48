// Shape checks on the values clients send.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vg::tools::simulator {

// Gateway and connection names: 1 to 63 characters, a letter first, a letter or digit last,
// letters, digits, '-' and '_' between.
bool ValidName(std::string_view name);
inline constexpr std::string_view kNameRule =
    "The name must be 1 to 63 characters long, begin with a letter, end with a letter or a digit, and contain "
    "only letters, digits, hyphens and underscores.";

bool ValidAccountId(std::string_view id);
// 32 lower-case hexadecimal digits.
bool ValidResourceGroupId(std::string_view id);
// An API version date: YYYY-MM-DD.
bool ValidVersion(std::string_view version);

// A VPC network's resource name: crn:v1:CLOUD:CTYPE:SERVICE:REGION:a/ACCOUNT::vpc:ID.
struct NetworkCrn {
  std::string region;
  std::string account;
  std::string id;
};
std::optional<NetworkCrn> ParseNetworkCrn(std::string_view crn);

}  // namespace vg::tools::simulator
