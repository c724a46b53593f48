// The gateway service's rules: who sees what, what a create or change must satisfy, how a
// cross-account connection request moves from pending to approved, rejected or expired.
//
// Access: the gateway's account may do everything with it. An account that owns the network of
// one of its connections sees the gateway and those connections, and alone answers their
// requests. Every other account gets 404, as if the gateway did not exist.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "simulator/model.hpp"
#include "simulator/paging.hpp"
#include "simulator/state.hpp"
#include "simulator/users.hpp"
#include "util/result.hpp"

namespace vg::tools::simulator {

struct ServiceSettings {
  std::int64_t provision_delay_ms = 0;               // a new gateway shows "provisioning" this long
  std::int64_t request_ttl_ms = 72LL * 3600 * 1000;  // an unanswered request expires after this
};

struct GatewayCreate {
  std::string name;
  std::string location;
  std::optional<bool> global;
  std::optional<std::string> resource_group_id;
};

struct GatewayPatch {
  std::optional<std::string> name;
  std::optional<bool> global;
};

struct ConnectionCreate {
  std::string name;
  std::string network_type;
  std::string network_id;
  std::string network_account_id;
};

class Service {
 public:
  Service(State& state, ServiceSettings settings) : state_(state), settings_(settings) {}

  util::Result<Page<Gateway>> ListGateways(const User& caller, const PageSpec& rule);
  util::Result<Gateway> GetGateway(const User& caller, const std::string& id);
  util::Result<Gateway> CreateGateway(const User& caller, const GatewayCreate& create);
  util::Result<Gateway> UpdateGateway(const User& caller, const std::string& id, const GatewayPatch& patch);
  util::Error DeleteGateway(const User& caller, const std::string& id);

  util::Result<Page<Connection>> ListConnections(const User& caller, const std::string& gateway_id,
                                                 const PageSpec& rule);
  util::Result<Connection> GetConnection(const User& caller, const std::string& gateway_id, const std::string& id);
  util::Result<Connection> CreateConnection(const User& caller, const std::string& gateway_id,
                                            const ConnectionCreate& create);
  util::Result<Connection> RenameConnection(const User& caller, const std::string& gateway_id, const std::string& id,
                                            const std::optional<std::string>& name);
  util::Error DeleteConnection(const User& caller, const std::string& gateway_id, const std::string& id);
  // action: "approve" or "reject".
  util::Error Act(const User& caller, const std::string& gateway_id, const std::string& id, const std::string& action);

  // Adds `gateways` gateways named seed-gw-0001... to the owner's account, each with
  // `connections` same-account classic connections. Nothing when `gateways` is 0.
  void Seed(const User& owner, int gateways, int connections);

 private:
  Gateway Present(const Gateway& gw, std::int64_t now) const;
  Connection Present(const Connection& c, std::int64_t now) const;

  State& state_;
  ServiceSettings settings_;
};

}  // namespace vg::tools::simulator
