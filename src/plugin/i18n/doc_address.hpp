// The web address that the security warnings of cross-account connections point to. The
// catalogues hold kDocAddressToken in its place; the build reads both from this header and fills
// the address into the catalogues' ready tables, the only form a run reads, so the address is set
// here only.
#pragma once

#include <string_view>

namespace vg::plugin::i18n {

inline constexpr std::string_view kVpcSecurityDocsURL =
    "https://cloud.kavex.example/docs/vpc?topic=vpc-security-in-your-vpc";

inline constexpr std::string_view kDocAddressToken = "${VPC_SECURITY_DOCS_URL}";

// The address goes into JSON text unescaped.
static_assert(kVpcSecurityDocsURL.find_first_of("\"\\") == std::string_view::npos);

}  // namespace vg::plugin::i18n
