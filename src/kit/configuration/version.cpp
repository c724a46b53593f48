/*
 * Joins the three numbers with dots, so 0, 5 and 0 give "0.5.0".
 */
#include "kit/configuration/version.hpp"

namespace vg::kit::configuration {

std::string VersionType::String() const {
  if (Major == 0 && Minor == 0 && Build == 0) return {};
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

}  // namespace vg::kit::configuration
