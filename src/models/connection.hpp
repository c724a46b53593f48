// A connection of a gateway to a network.
#pragma once

#include <string>
#include <tuple>

#include "models/json_codec.hpp"
#include "models/validation.hpp"

namespace vg::models {

// A flat record of strings: a member the service did not send and one sent as an empty string look
// the same here.
struct Connection {
  std::string ID;
  std::string Name;
  std::string NetworkAccountID;
  std::string NetworkID;
  std::string NetworkType;  // "vpc" or "classic"
  std::string RequestStatus;
  std::string Status;

  // The codec reads and writes through this table alone, so a new member needs an entry here to
  // reach the wire, and the entries' order is the order of the output.
  static constexpr auto Fields() {
    return std::tuple{Member("id", &Connection::ID),
                      Member("name", &Connection::Name),
                      Member("network_account_id", &Connection::NetworkAccountID),
                      Member("network_id", &Connection::NetworkID),
                      Member("network_type", &Connection::NetworkType),
                      Member("request_status", &Connection::RequestStatus),
                      Member("status", &Connection::Status)};
  }
  // Looks at NetworkType alone, and lets an empty one pass.
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const Connection&) const = default;
};

}  // namespace vg::models
