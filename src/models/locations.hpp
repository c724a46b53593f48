// The service's locations: an entry of the list and one location in detail.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/json_codec.hpp"
#include "models/validation.hpp"

namespace vg::models {

struct Locations {
  std::string BillingLocation;
  std::string Name;
  std::string Type;  // "region"

  static constexpr auto Fields() {
    return std::tuple{Member("billing_location", &Locations::BillingLocation), Member("name", &Locations::Name),
                      Member("type", &Locations::Type)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const Locations&) const = default;
};

// A location from which local connections can be made.
struct LocationDetailLocalConnectionLocationsItems0 {
  std::string DisplayName;
  std::string Name;
  std::string Type;

  static constexpr auto Fields() {
    using I = LocationDetailLocalConnectionLocationsItems0;
    return std::tuple{Member("display_name", &I::DisplayName), Member("name", &I::Name), Member("type", &I::Type)};
  }
  void Check(Validator&) const {}
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const LocationDetailLocalConnectionLocationsItems0&) const = default;
};

struct LocationDetail {
  std::string BillingLocation;
  // Absent (or null in the answer) is distinct from an empty list: the commands show the
  // block of local connection locations only when the list is there.
  std::optional<std::vector<LocationDetailLocalConnectionLocationsItems0>> LocalConnectionLocations;
  std::string Name;
  std::string Type;  // "region"

  static constexpr auto Fields() {
    return std::tuple{Member("billing_location", &LocationDetail::BillingLocation),
                      Member("local_connection_locations", &LocationDetail::LocalConnectionLocations, Omit::kNever),
                      Member("name", &LocationDetail::Name), Member("type", &LocationDetail::Type)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const LocationDetail&) const = default;
};

}  // namespace vg::models
