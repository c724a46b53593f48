// A gateway of the user's account as the service describes it.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "models/date_time.hpp"
#include "models/json_codec.hpp"
#include "models/validation.hpp"

namespace vg::models {

// The group a gateway belongs to, nested in its JSON as an object of its own.
struct GatewayResourceGroup {
  std::string Href;
  std::string ID;

  static constexpr auto Fields() {
    return std::tuple{Member("href", &GatewayResourceGroup::Href), Member("id", &GatewayResourceGroup::ID)};
  }
  // An empty Href passes; any other must match the pattern, fragment included.
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const GatewayResourceGroup&) const = default;
};

// Equality compares all members, so two reads of one gateway differ as soon as its Status does.
struct Gateway {
  DateTime CreatedAt;
  std::string Crn;
  bool Global = false;  // true: global routing, false: local
  std::string ID;
  std::string Location;
  std::string Name;
  // No group and a group with empty strings are different states, and comparison tells them apart.
  std::optional<GatewayResourceGroup> ResourceGroup;
  std::string Status;

  static constexpr auto Fields() {
    // The creation time is marked to be written even when it holds the default value.
    return std::tuple{Member("created_at", &Gateway::CreatedAt, Omit::kNever),
                      Member("crn", &Gateway::Crn),
                      Member("global", &Gateway::Global),
                      Member("id", &Gateway::ID),
                      Member("location", &Gateway::Location),
                      Member("name", &Gateway::Name),
                      Member("resource_group", &Gateway::ResourceGroup),
                      Member("status", &Gateway::Status)};
  }
  // A CreatedAt equal to the default DateTime counts as not given and skips the format check.
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const Gateway&) const = default;
};

}  // namespace vg::models
