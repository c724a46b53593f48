/*
 * Carries out the gateway and connection operations on the shared State. Request fields are
 * checked first; then a lambda passed to State finds the gateway, checks the caller's account and
 * any conflicts, and changes records last, so a refusal leaves them as they were. The lambda sets
 * `changed` to report a modification. The gateway's account manages the gateway and its
 * connections, while an account whose network is connected sees just its own connections and
 * answers requests for them. Provisioning and expiry are worked out by Present on copies and are
 * not written back.
 */
#include "simulator/service.hpp"

#include <algorithm>
#include <cstdio>

#include "common/encoding.hpp"
#include "common/time_text.hpp"
#include "simulator/locations.hpp"
#include "simulator/validation.hpp"

namespace vg::tools::simulator {
namespace {

// What an account is to a gateway: a stranger, the owner of a connected network, or the gateway's
// own account.
enum class Access { kNone, kNetworkOwner, kOwner };

// Ownership is tested first, so an account that owns both the gateway and a connected network gets
// kOwner. The status of a connection plays no part: even a rejected request lets the network's
// account see the gateway, until the connection is deleted.
Access AccessOf(const StoredGateway& s, const std::string& account) {
  if (s.gateway.account_id == account) return Access::kOwner;
  for (const auto& c : s.connections) {
    if (c.network_account_id == account) return Access::kNetworkOwner;
  }
  return Access::kNone;
}

bool Sees(const Connection& c, Access access, const std::string& account) {
  return access == Access::kOwner || c.network_account_id == account;
}

util::Error GatewayNotFound(const std::string& id) {
  return Refuse(404, "not_found", "Gateway " + id + " was not found.", "id", "parameter");
}

util::Error ConnectionNotFound(const std::string& id) {
  return Refuse(404, "not_found", "Connection " + id + " was not found.", "id", "parameter");
}

// The gateway `id` as the caller may see it; 404 when it may not.
util::Result<StoredGateway*> Find(StateData& data, const User& caller, const std::string& id) {
  StoredGateway* s = data.FindGateway(id);
  // A missing gateway and one the caller has no part in give the same answer, so the reply does
  // not reveal that the ID exists.
  if (!s || AccessOf(*s, caller.account_id) == Access::kNone) return GatewayNotFound(id);
  return s;
}

// The gateway `id` for a change only its own account may make.
util::Result<StoredGateway*> FindOwned(StateData& data, const User& caller, const std::string& id) {
  auto found = Find(data, caller, id);
  if (!found) return found;
  // A stranger has already got a 404 from Find, so the 403 goes to network owners, who can see the
  // gateway anyway.
  if (AccessOf(**found, caller.account_id) != Access::kOwner) {
    return Refuse(403, "forbidden", "Only the gateway's account can change gateway " + id + ".");
  }
  return found;
}

// An empty name is reported as missing, apart from one that breaks the naming rule, so clients get
// a different code for each. Gateways and connections share this check.
util::Error CheckName(const std::string& name, const char* field) {
  if (name.empty()) return Refuse(400, "missing_field", std::string("The ") + field + " is required.", field, "field");
  if (!ValidName(name)) return Refuse(400, "invalid_field", std::string(kNameRule), field, "field");
  return {};
}

// Whether a VPC connection to `network_id` may reach a gateway with this routing and location.
bool ReachesLocally(const Gateway& gw, const Connection& c) {
  // Location limits apply to VPC networks on locally routed gateways; classic connections and
  // global gateways pass.
  if (gw.global || c.network_type != "vpc") return true;
  const auto crn = ParseNetworkCrn(c.network_id);
  const Location* loc = FindLocation(gw.location);
  // With no readable CRN or no known location there is nothing to compare, so the connection
  // passes. CreateConnection and CreateGateway refuse such input before storing it.
  if (!crn || !loc) return true;
  const auto& local = loc->local_connection_locations;
  // For example, a network in eu-south reaches a local gateway in eu-central but not one in
  // eu-west, whose list holds eu-west and eu-central.
  return std::find(local.begin(), local.end(), crn->region) != local.end();
}

std::int64_t Now() { return common::NowMillis(); }

}  // namespace

// Works on a copy, so the stored status stays unset. With a delay of 5000 ms, a gateway created at
// 10000 shows "provisioning" up to 14999 and "available" from 15000; with no delay it is available
// at once.
Gateway Service::Present(const Gateway& gw, std::int64_t now) const {
  Gateway out = gw;
  out.status = now < gw.created_ms + settings_.provision_delay_ms ? "provisioning" : "available";
  return out;
}

// An expired request is still stored as pending, so code that decides on the state of a request
// must look at this result, not at the record. Answered requests and same-account connections do
// not expire. With a lifetime of 0, even the reply to the creation says "expired".
Connection Service::Present(const Connection& c, std::int64_t now) const {
  Connection out = c;
  if (c.request_status == "pending" && now >= c.created_ms + settings_.request_ttl_ms) {
    out.status = "expired";
    out.request_status = "expired";
  }
  return out;
}

util::Result<Page<Gateway>> Service::ListGateways(const User& caller, const PageSpec& rule) {
  return state_.Read([&](const StateData& data) {
    // Only the page's gateways are presented: a long list is read page by page, and presenting
    // every gateway for each page made reading it quadratic.
    std::vector<const Gateway*> mine;
    // CutPage needs ascending seq, so this relies on data.gateways being walked in that order.
    // Gateways of other accounts are left out even when the caller's network is connected to them.
    // The pointers lead into the state and must not leave this lambda.
    for (const auto& [seq, s] : data.gateways) {
      if (s.gateway.account_id == caller.account_id) mine.push_back(&s.gateway);
    }
    // With gateways 3, 7 and 9 and a limit of 2, the page holds 3 and 7 and next_start is 9.
    auto cut = CutPage(std::move(mine), rule, [](const Gateway* g) { return g->seq; });
    Page<Gateway> page;
    page.next_start = cut.next_start;
    page.total = cut.total;
    page.limit = cut.limit;
    const std::int64_t now = Now();
    for (const Gateway* g : cut.items) page.items.push_back(Present(*g, now));
    return util::Result<Page<Gateway>>(std::move(page));
  });
}

util::Result<Gateway> Service::GetGateway(const User& caller, const std::string& id) {
  // Modify is used for a plain read because Find wants a non-const StateData; the flag is left
  // alone, as nothing changes.
  return state_.Modify([&](StateData& data, bool&) -> util::Result<Gateway> {
    auto found = Find(data, caller, id);
    if (!found) return found.error();
    return Present((*found)->gateway, Now());
  });
}

util::Result<Gateway> Service::CreateGateway(const User& caller, const GatewayCreate& create) {
  if (auto err = CheckName(create.name, "name")) return err;
  if (create.location.empty()) return Refuse(400, "missing_field", "The location is required.", "location", "field");
  if (!FindLocation(create.location)) {
    return Refuse(400, "location_not_found", "Location " + create.location + " is not a location of the service.",
                  "location", "field");
  }
  if (create.resource_group_id && !ValidResourceGroupId(*create.resource_group_id)) {
    return Refuse(400, "invalid_field", "The resource group ID must be 32 hexadecimal digits.", "resource_group.id",
                  "field");
  }
  return state_.Modify([&](StateData& data, bool& changed) -> util::Result<Gateway> {
    // Names are unique within an account, not across the service. The scan shares one Modify call
    // with the insertion, so both work on the same data.
    for (const auto& [seq, s] : data.gateways) {
      if (s.gateway.account_id == caller.account_id && s.gateway.name == create.name) {
        return Refuse(409, "conflict", "A gateway named " + create.name + " already exists in this account.", "name",
                      "field");
      }
    }
    StoredGateway s;
    Gateway& gw = s.gateway;
    gw.id = common::RandomUuid();
    gw.account_id = caller.account_id;
    gw.name = create.name;
    gw.location = create.location;
    gw.global = create.global.value_or(false);
    gw.resource_group_id = create.resource_group_id.value_or(DefaultResourceGroupId(caller.account_id));
    gw.created_ms = Now();
    gw.seq = data.NextSeq();
    // Taken before the move below, since gw refers into s. Passing the creation time as now makes
    // the reply say "provisioning" whenever a delay is set.
    const Gateway shown = Present(gw, gw.created_ms);
    data.AddGateway(std::move(s));
    changed = true;
    return shown;
  });
}

util::Result<Gateway> Service::UpdateGateway(const User& caller, const std::string& id, const GatewayPatch& patch) {
  if (patch.name) {
    if (auto err = CheckName(*patch.name, "name")) return err;
  }
  return state_.Modify([&](StateData& data, bool& changed) -> util::Result<Gateway> {
    auto found = FindOwned(data, caller, id);
    if (!found) return found.error();
    StoredGateway& s = **found;
    // A gateway may be given the name it already has; without this test the loop would find the
    // gateway itself and report a conflict.
    if (patch.name && *patch.name != s.gateway.name) {
      for (const auto& [seq, other] : data.gateways) {
        if (other.gateway.account_id == caller.account_id && other.gateway.name == *patch.name) {
          return Refuse(409, "conflict", "A gateway named " + *patch.name + " already exists in this account.", "name",
                        "field");
        }
      }
    }
    // Tested on a copy with global switched off, because ReachesLocally accepts any connection
    // while the gateway is global. Pending and rejected connections count as well.
    if (patch.global && !*patch.global) {
      Gateway local = s.gateway;
      local.global = false;
      for (const auto& c : s.connections) {
        if (!ReachesLocally(local, c)) {
          return Refuse(409, "gateway_has_remote_connections",
                        "Connection " + c.name + " comes from outside the local connection locations of " +
                            s.gateway.location + "; delete it before switching the gateway to local routing.",
                        "global", "field");
        }
      }
    }
    // Assigned after both checks, so a patch with a good name and a refused routing change applies
    // neither.
    if (patch.name) s.gateway.name = *patch.name;
    if (patch.global) s.gateway.global = *patch.global;
    // Tests whether the fields were given, not their values: global=false counts as a change, and
    // so does repeating the current name. An empty patch does not.
    changed = patch.name || patch.global;
    return Present(s.gateway, Now());
  });
}

util::Error Service::DeleteGateway(const User& caller, const std::string& id) {
  return state_.Modify([&](StateData& data, bool& changed) -> util::Error {
    auto found = FindOwned(data, caller, id);
    if (!found) return found.error();
    // Any stored connection blocks the deletion, including rejected and expired requests.
    if (const auto n = (*found)->connections.size(); n > 0) {
      return Refuse(409, "gateway_has_connections",
                    "Gateway " + id + " still has " + std::to_string(n) + (n == 1 ? " connection" : " connections") +
                        "; delete them before deleting the gateway.");
    }
    data.RemoveGateway(id);
    changed = true;
    return {};
  });
}

util::Result<Page<Connection>> Service::ListConnections(const User& caller, const std::string& gateway_id,
                                                        const PageSpec& rule) {
  return state_.Modify([&](StateData& data, bool&) -> util::Result<Page<Connection>> {
    auto found = Find(data, caller, gateway_id);
    if (!found) return found.error();
    const Access access = AccessOf(**found, caller.account_id);
    const std::int64_t now = Now();
    std::vector<Connection> seen;
    for (const auto& c : (*found)->connections) {
      // Filtered before the page is cut, so the total tells a network owner the number of its own
      // connections, not the gateway's.
      if (Sees(c, access, caller.account_id)) seen.push_back(Present(c, now));
    }
    return CutPage(std::move(seen), rule, [](const Connection& c) { return c.seq; });
  });
}

util::Result<Connection> Service::GetConnection(const User& caller, const std::string& gateway_id,
                                                const std::string& id) {
  return state_.Modify([&](StateData& data, bool&) -> util::Result<Connection> {
    auto found = Find(data, caller, gateway_id);
    if (!found) return found.error();
    const Access access = AccessOf(**found, caller.account_id);
    for (const auto& c : (*found)->connections) {
      // A connection the caller may not see falls through to the same 404 as an unknown ID.
      if (c.id == id && Sees(c, access, caller.account_id)) return Present(c, Now());
    }
    return ConnectionNotFound(id);
  });
}

util::Result<Connection> Service::CreateConnection(const User& caller, const std::string& gateway_id,
                                                   const ConnectionCreate& create) {
  if (auto err = CheckName(create.name, "name")) return err;
  if (create.network_type.empty()) {
    return Refuse(400, "missing_field", "The network type is required.", "network_type", "field");
  }
  if (create.network_type != "vpc" && create.network_type != "classic") {
    return Refuse(400, "invalid_field", "The network type must be vpc or classic.", "network_type", "field");
  }
  // Filled from the request alone; what depends on the gateway, such as the default account and
  // the status, is set inside Modify.
  Connection c;
  c.name = create.name;
  c.network_type = create.network_type;
  if (c.network_type == "vpc") {
    if (create.network_id.empty()) {
      return Refuse(400, "missing_field", "A vpc connection needs the network's CRN as network_id.", "network_id",
                    "field");
    }
    const auto crn = ParseNetworkCrn(create.network_id);
    if (!crn) {
      return Refuse(400, "invalid_field", "The network_id is not the CRN of a VPC.", "network_id", "field");
    }
    // The CRN already names the account, so a separate network_account_id is optional but must
    // agree with it.
    if (!create.network_account_id.empty() && create.network_account_id != crn->account) {
      return Refuse(400, "invalid_field", "The network_account_id does not match the account of the network's CRN.",
                    "network_account_id", "field");
    }
    c.network_id = create.network_id;
    c.network_account_id = crn->account;
  } else {
    if (!create.network_id.empty()) {
      return Refuse(400, "invalid_field", "A classic connection has no network_id.", "network_id", "field");
    }
    if (!create.network_account_id.empty() && !ValidAccountId(create.network_account_id)) {
      return Refuse(400, "invalid_field", "The network_account_id is not an account ID.", "network_account_id",
                    "field");
    }
    // May still be empty here, which stands for the gateway's own account and is filled in below.
    c.network_account_id = create.network_account_id;
  }
  return state_.Modify([&](StateData& data, bool& changed) -> util::Result<Connection> {
    auto found = FindOwned(data, caller, gateway_id);
    if (!found) return found.error();
    StoredGateway& s = **found;
    // Must come before the duplicate check and the choice of status, which both compare this
    // account.
    if (c.network_account_id.empty()) c.network_account_id = s.gateway.account_id;
    if (!ReachesLocally(s.gateway, c)) {
      return Refuse(400, "network_location_not_local",
                    "Gateway " + s.gateway.name + " routes locally and does not accept networks from outside the " +
                        "local connection locations of " + s.gateway.location + ".",
                    "network_id", "field");
    }
    for (const auto& other : s.connections) {
      if (other.name == c.name) {
        return Refuse(409, "conflict", "A connection named " + c.name + " already exists on this gateway.", "name",
                      "field");
      }
      // The status is not looked at, so a rejected or expired request blocks a new one for the
      // same network until it is deleted. Classic connections have an empty network_id, so for
      // them the account decides: one per account on a gateway.
      if (other.network_type == c.network_type && other.network_id == c.network_id &&
          other.network_account_id == c.network_account_id) {
        return Refuse(409, "conflict", "This network is already connected to the gateway.", "network_id", "field");
      }
    }
    c.id = common::RandomUuid();
    c.created_ms = Now();
    c.seq = data.NextSeq();
    // A network of the gateway's own account is attached at once, and its request_status stays
    // empty, which Act reads as "not a request". A network of another account waits for that
    // account's answer.
    if (c.network_account_id == s.gateway.account_id) {
      c.status = "attached";
    } else {
      c.status = "pending";
      c.request_status = "pending";
    }
    s.connections.push_back(c);
    changed = true;
    return Present(c, c.created_ms);
  });
}

util::Result<Connection> Service::RenameConnection(const User& caller, const std::string& gateway_id,
                                                   const std::string& id, const std::optional<std::string>& name) {
  if (name) {
    if (auto err = CheckName(*name, "name")) return err;
  }
  return state_.Modify([&](StateData& data, bool& changed) -> util::Result<Connection> {
    auto found = FindOwned(data, caller, gateway_id);
    if (!found) return found.error();
    auto& conns = (*found)->connections;
    const auto it = std::find_if(conns.begin(), conns.end(), [&](const Connection& c) { return c.id == id; });
    if (it == conns.end()) return ConnectionNotFound(id);
    // Without a name, or with the current one, the connection is returned as it is and nothing is
    // marked changed.
    if (name && *name != it->name) {
      for (const auto& other : conns) {
        if (other.name == *name) {
          return Refuse(409, "conflict", "A connection named " + *name + " already exists on this gateway.", "name",
                        "field");
        }
      }
      it->name = *name;
      changed = true;
    }
    return Present(*it, Now());
  });
}

util::Error Service::DeleteConnection(const User& caller, const std::string& gateway_id, const std::string& id) {
  return state_.Modify([&](StateData& data, bool& changed) -> util::Error {
    auto found = FindOwned(data, caller, gateway_id);
    if (!found) return found.error();
    auto& conns = (*found)->connections;
    const auto it = std::find_if(conns.begin(), conns.end(), [&](const Connection& c) { return c.id == id; });
    if (it == conns.end()) return ConnectionNotFound(id);
    // Erasing keeps the rest in creation order, which ListConnections needs for paging. If this
    // was the last connection of another account's network, that account can no longer see the
    // gateway.
    conns.erase(it);
    changed = true;
    return {};
  });
}

// Answers a cross-account request. It uses Find, not FindOwned, because the answer comes from the
// network's account, which does not own the gateway.
util::Error Service::Act(const User& caller, const std::string& gateway_id, const std::string& id,
                         const std::string& action) {
  if (action != "approve" && action != "reject") {
    return Refuse(400, "invalid_field", "The action must be approve or reject.", "action", "field");
  }
  return state_.Modify([&](StateData& data, bool& changed) -> util::Error {
    auto found = Find(data, caller, gateway_id);
    if (!found) return found.error();
    StoredGateway& s = **found;
    const Access access = AccessOf(s, caller.account_id);
    const auto it = std::find_if(s.connections.begin(), s.connections.end(),
                                 [&](const Connection& c) { return c.id == id && Sees(c, access, caller.account_id); });
    if (it == s.connections.end()) return ConnectionNotFound(id);
    if (it->request_status.empty()) {
      return Refuse(409, "invalid_state", "Connection " + id + " is not a connection request.");
    }
    // The gateway's account sees the request too, so it gets this far and is refused here: it
    // cannot approve its own request.
    if (it->network_account_id != caller.account_id) {
      return Refuse(403, "forbidden", "Only the account that owns the network can answer this connection request.");
    }
    // Present turns an overdue request into "expired", while the record still says "pending".
    // Testing the record instead would let a late answer through.
    const Connection shown = Present(*it, Now());
    if (shown.request_status != "pending") {
      return Refuse(409, "invalid_state", "The connection request is already " + shown.request_status + ".");
    }
    it->status = action == "approve" ? "attached" : "rejected";
    it->request_status = action == "approve" ? "approved" : "rejected";
    changed = true;
    return {};
  });
}

// Adds gateways without the checks of CreateGateway, such as the one for duplicate names; main
// calls it when the state holds no gateways.
void Service::Seed(const User& owner, int gateways, int connections) {
  if (gateways <= 0) return;
  state_.Modify([&](StateData& data, bool& changed) {
    const std::int64_t now = Now();
    const auto& locations = AllLocations();
    for (int i = 0; i < gateways; ++i) {
      StoredGateway s;
      Gateway& gw = s.gateway;
      char name[32];
      std::snprintf(name, sizeof name, "seed-gw-%04d", i + 1);
      gw.id = common::RandomUuid();
      gw.account_id = owner.account_id;
      gw.name = name;
      // Goes round the ten locations, so the eleventh gateway is in na-east again.
      gw.location = locations[std::size_t(i) % locations.size()].name;
      // Every second gateway is global. As the number of locations is even, a location gets the
      // same routing each time: na-east local, na-south global.
      gw.global = i % 2 == 1;
      gw.resource_group_id = DefaultResourceGroupId(owner.account_id);
      // Creation times lie one second apart and rise with seq: three gateways date from 3, 2 and 1
      // seconds ago. With a longer provision delay, the newest still show "provisioning".
      gw.created_ms = now - std::int64_t(gateways - i) * 1000;
      // Gateways and connections draw from one sequence, so seeded connections leave gaps between
      // gateway numbers; paging just needs them to rise.
      gw.seq = data.NextSeq();
      for (int j = 0; j < connections; ++j) {
        Connection c;
        // Reuses the buffer, which is fine because gw.name already holds its own copy.
        std::snprintf(name, sizeof name, "seed-conn-%03d", j + 1);
        c.id = common::RandomUuid();
        c.name = name;
        c.network_type = "vpc";
        // The network is in the gateway's own location, so it also suits the locally routed
        // gateways. The two numbers keep network IDs distinct: the second connection of gateway 3
        // gets seed-vpc-3-2.
        c.network_id = "crn:v1:lumora:public:is:" + gw.location + ":a/" + owner.account_id + "::vpc:seed-vpc-" +
                       std::to_string(i + 1) + "-" + std::to_string(j + 1);
        c.network_account_id = owner.account_id;
        c.status = "attached";
        c.created_ms = gw.created_ms;
        c.seq = data.NextSeq();
        s.connections.push_back(std::move(c));
      }
      data.AddGateway(std::move(s));
    }
    changed = true;
    return 0;
  });
}

}  // namespace vg::tools::simulator
