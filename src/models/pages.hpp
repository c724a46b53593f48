// The pages the three list operations return. The next link's query carries the start value of
// the following page; the last page has none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/connection.hpp"
#include "models/gateway.hpp"
#include "models/json_codec.hpp"
#include "models/locations.hpp"
#include "models/validation.hpp"

namespace vg::models {

// The first or next link of a page.
struct PageLink {
  // Optional so that Check can tell a missing href, which fails as required, from an empty one,
  // which goes on to the pattern.
  std::optional<std::string> Href;

  // kNever keeps an absent href from being left out, unlike the default for members.
  static constexpr auto Fields() { return std::tuple{Member("href", &PageLink::Href, Omit::kNever)}; }
  void Check(Validator& v) const;
  // Runs Check with a fresh Validator and returns the failures as one error, or an empty error
  // when there are none.
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const PageLink&) const = default;
};

using GetVeloraGatewaysOKBodyFirst = PageLink;
using GetVeloraGatewaysOKBodyNext = PageLink;
using GetVeloraGatewaysGatewayIDConnectionsOKBodyFirst = PageLink;
using GetVeloraGatewaysGatewayIDConnectionsOKBodyNext = PageLink;
using GetLocationsOKBodyFirst = PageLink;
using GetLocationsOKBodyNext = PageLink;

// Members are written in the alphabetical order of their JSON names.
struct GetVeloraGatewaysOKBody {
  std::optional<GetVeloraGatewaysOKBodyFirst> First;
  // An absent limit and a literal 0 look the same here, and Check lets both pass.
  std::int64_t Limit = 0;  // the page size the service applied
  std::optional<GetVeloraGatewaysOKBodyNext> Next;
  std::optional<std::int64_t> TotalCount;  // absent is not 0
  // May be absent without failing Check, whereas the other two pages require their list.
  std::optional<std::vector<Gateway>> VeloraGateways;

  static constexpr auto Fields() {
    using P = GetVeloraGatewaysOKBody;
    // DirectValue tries the name after the last one read first, so this order is also the fast
    // path. A body with first and then next misses at index 1 (limit), searches from the start and
    // finds next at index 2.
    return std::tuple{Member("first", &P::First), Member("limit", &P::Limit), Member("next", &P::Next),
                      Member("total_count", &P::TotalCount),
                      Member("velora_gateways", &P::VeloraGateways, Omit::kNever)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  // Compares member by member, so an absent list and an empty one are not equal.
  bool operator==(const GetVeloraGatewaysOKBody&) const = default;
};

// Here the list leads, because "connections" sorts before "first"; Check visits the members in the
// same order.
struct GetVeloraGatewaysGatewayIDConnectionsOKBody {
  std::optional<std::vector<Connection>> Connections;
  std::optional<GetVeloraGatewaysGatewayIDConnectionsOKBodyFirst> First;
  std::int64_t Limit = 0;
  std::optional<GetVeloraGatewaysGatewayIDConnectionsOKBodyNext> Next;
  // Check skips an absent total; a present one must be 0 or more.
  std::optional<std::int64_t> TotalCount;

  static constexpr auto Fields() {
    using P = GetVeloraGatewaysGatewayIDConnectionsOKBody;
    // Only the list is kNever; a limit of 0 or an absent link falls under the default and is left
    // out.
    return std::tuple{Member("connections", &P::Connections, Omit::kNever), Member("first", &P::First),
                      Member("limit", &P::Limit), Member("next", &P::Next), Member("total_count", &P::TotalCount)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const GetVeloraGatewaysGatewayIDConnectionsOKBody&) const = default;
};

struct GetLocationsOKBody {
  std::optional<GetLocationsOKBodyFirst> First;
  std::int64_t Limit = 0;
  // The member is itself called Locations, so the record type needs the models:: qualifier to be
  // told apart from it.
  std::optional<std::vector<models::Locations>> Locations;
  std::optional<GetLocationsOKBodyNext> Next;
  std::optional<std::int64_t> TotalCount;

  static constexpr auto Fields() {
    using P = GetLocationsOKBody;
    return std::tuple{Member("first", &P::First), Member("limit", &P::Limit),
                      Member("locations", &P::Locations, Omit::kNever), Member("next", &P::Next),
                      Member("total_count", &P::TotalCount)};
  }
  void Check(Validator& v) const;
  util::Error Validate(const Formats& formats) const { return ValidateRecord(*this, formats); }
  bool operator==(const GetLocationsOKBody&) const = default;
};

}  // namespace vg::models
