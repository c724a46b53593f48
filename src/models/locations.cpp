/*
 * Checks that a location's type is "region"; an empty type passes unchecked.
 */
#include "models/locations.hpp"

namespace vg::models {

void Locations::Check(Validator& v) const {
  if (!Type.empty()) v.Enum("type", Type, {"region"});
}

void LocationDetail::Check(Validator& v) const {
  if (!Type.empty()) v.Enum("type", Type, {"region"});
}

}  // namespace vg::models
