#pragma once

#include <string>

#include "kit/plugin/plugin_context.hpp"

namespace vg::plugin::utils {

// The service's host names; the API client puts the scheme in front.
inline constexpr const char* kProductionServiceHost = "vg.cloud.lumora.com";
inline constexpr const char* kStagingServiceHost = "vg.test.cloud.lumora.com";
inline constexpr const char* kDefaultAPIVersion = "2020-03-31";

// KAVEXCLOUD_VG_API_ENDPOINT (without trailing slashes), else the host of the session's cloud;
// "private." in front of the host name (after the scheme, when there is one) when the session
// uses private endpoints.
std::string GetEndpoint(kit::plugin::PluginContext& context);

// KAVEXCLOUD_VG_VERSION when set and not empty, else the default.
std::string APIVersion();

}  // namespace vg::plugin::utils
