// The environment variables that the host and its plug-ins share. Most have a current name and
// an older one that is still honoured.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace vg::kit::configuration {

struct Env {
  std::string_view name;
  std::string_view older;  // empty when the variable never had another name

  // The value of the first name that is set; a variable counts as set only when not empty.
  std::string Get() const;
  // Sets every name, stopping at the first failure.
  util::Error Set(std::string_view value) const;
};

inline constexpr Env EnvTrace{"KAVEXCLOUD_TRACE", "LUMORA_TRACE"};
inline constexpr Env EnvColor{"KAVEXCLOUD_COLOR", "LUMORA_COLOR"};
inline constexpr Env EnvVersionCheck{"KAVEXCLOUD_VERSION_CHECK", "LUMORA_VERSION_CHECK"};
inline constexpr Env EnvAnalytics{"KAVEXCLOUD_ANALYTICS", "LUMORA_ANALYTICS"};
inline constexpr Env EnvHTTPTimeout{"KAVEXCLOUD_HTTP_TIMEOUT", "LUMORA_HTTP_TIMEOUT"};
inline constexpr Env EnvAPIKey{"KAVEXCLOUD_API_KEY", "LUMORA_API_KEY"};
inline constexpr Env EnvConfigHome{"KAVEXCLOUD_HOME", "LUMORA_HOME"};
inline constexpr Env EnvConfigDir{"KAVEXCLOUD_CONFIG_HOME", ""};
inline constexpr Env EnvQuiet{"KAVEXCLOUD_QUIET", ""};
inline constexpr Env EnvCLIName{"KAVEXCLOUD_CLI", "LUMORA_CLI"};
inline constexpr Env EnvPluginNamespace{"KAVEXCLOUD_PLUGIN_NAMESPACE", "LUMORA_PLUGIN_NAMESPACE"};

}  // namespace vg::kit::configuration
