/*
 * Checks that a connection's network type, when given, is one of the two allowed values.
 */
#include "models/connection.hpp"

namespace vg::models {

void Connection::Check(Validator& v) const {
  if (!NetworkType.empty()) v.Enum("network_type", NetworkType, {"vpc", "classic"});
}

}  // namespace vg::models
