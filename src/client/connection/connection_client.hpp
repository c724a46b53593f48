// The connection operations of the service, on the connections of one gateway: list, show,
// create, rename, delete, and the action that approves or rejects a connection request from
// another account. Used like the gateway client (client/gateway/gateway_client.hpp):
//
//   connection::Client connections(context, endpoint + "/v1");
//   auto done = connections.PostVeloraGatewaysGatewayIDConnectionsIDActions(
//       {.Body = {.Action = "approve"}, .GatewayID = gw, .ID = id, .Version = version});
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "client/api_client.hpp"
#include "client/operation.hpp"
#include "models/connection.hpp"
#include "models/json_codec.hpp"
#include "models/pages.hpp"
#include "models/validation.hpp"

namespace vg::client::connection {

// ---- request bodies (every member left out when empty) ----------------------------------------

struct PostVeloraGatewaysGatewayIDConnectionsBody {
  // Plain strings have no separate "unset" state: a Name that was never filled in and one set to
  // "" give the same request, without the member.
  std::string Name{};
  std::string NetworkAccountID{};  // the account that owns the network
  std::string NetworkID{};
  // Check compares this with its list only when it is not empty, so a new kind of network has to
  // be added there too.
  std::string NetworkType{};  // "vpc" or "classic"

  // Pairs each JSON name with the member that holds its value. A member added to the struct but
  // not listed here is unknown to the code that works from this tuple.
  static constexpr auto Fields() {
    using B = PostVeloraGatewaysGatewayIDConnectionsBody;
    return std::tuple{models::Member("name", &B::Name), models::Member("network_account_id", &B::NetworkAccountID),
                      models::Member("network_id", &B::NetworkID), models::Member("network_type", &B::NetworkType)};
  }
  // Gives no result of its own: what it finds is reported through v.
  void Check(models::Validator& v) const;
  // The call for users of the record: it hands the whole record and the given formats to
  // models::ValidateRecord and returns the outcome as a util::Error.
  util::Error Validate(const models::Formats& formats) const { return models::ValidateRecord(*this, formats); }
};

// The name is the only thing this body can carry, so the network of a connection cannot be changed
// through it. With an empty Name the body has no member at all.
struct PatchVeloraGatewaysGatewayIDConnectionsIDBody {
  std::string Name{};

  static constexpr auto Fields() {
    return std::tuple{models::Member("name", &PatchVeloraGatewaysGatewayIDConnectionsIDBody::Name)};
  }
};

// Carries the decision on a connection request; which connection it concerns is not in the body
// but in the GatewayID and ID of the parameter record.
struct PostVeloraGatewaysGatewayIDConnectionsIDActionsBody {
  std::string Action{};  // "approve" or "reject"

  // A tuple even for a single member, so that the record has the same form as the larger bodies.
  static constexpr auto Fields() {
    return std::tuple{models::Member("action", &PostVeloraGatewaysGatewayIDConnectionsIDActionsBody::Action)};
  }
  // Covers the one rule that Fields() does not state, the fixed set of words for Action.
  void Check(models::Validator& v) const;
  util::Error Validate(const models::Formats& formats) const { return models::ValidateRecord(*this, formats); }
};

// ---- parameter records ------------------------------------------------------------------------

struct GetVeloraGatewaysGatewayIDConnectionsParams {
  std::string GatewayID{};
  // Optional, so that a Limit of 0 differs from no Limit at all; a plain integer could not show
  // that.
  std::optional<std::int32_t> Limit{};
  // Left unset when the caller has no starting point to give; an empty string that was set is
  // still a value.
  std::optional<std::string> Start{};
  std::string Version{};

  // Ties the placeholder in the path to the member that replaces it. Limit, Start and Version are
  // absent because the path template has no place for them.
  static constexpr auto PathParams() {
    using P = GetVeloraGatewaysGatewayIDConnectionsParams;
    return std::array{PathParam<P>{"{gateway_id}", &P::GatewayID}};
  }
};

struct GetVeloraGatewaysGatewayIDConnectionsIDParams {
  std::string GatewayID{};
  std::string ID{};
  std::string Version{};

  // Both placeholders of the item path are listed. They are whole tokens with their braces, so
  // "{id}" does not match inside "{gateway_id}".
  static constexpr auto PathParams() {
    using P = GetVeloraGatewaysGatewayIDConnectionsIDParams;
    return std::array{PathParam<P>{"{gateway_id}", &P::GatewayID}, PathParam<P>{"{id}", &P::ID}};
  }
};

// Has no ID, since the connection does not exist yet; the created one comes back in the Payload of
// the result.
struct PostVeloraGatewaysGatewayIDConnectionsParams {
  PostVeloraGatewaysGatewayIDConnectionsBody Body{};
  std::string GatewayID{};
  std::string Version{};

  // Only the gateway is named, because create posts to the collection path, the same one that list
  // reads.
  static constexpr auto PathParams() {
    using P = PostVeloraGatewaysGatewayIDConnectionsParams;
    return std::array{PathParam<P>{"{gateway_id}", &P::GatewayID}};
  }
};

// The ID in this record selects the connection and the Name in Body is the new name; the two are
// independent, and the ID itself is not part of the JSON.
struct PatchVeloraGatewaysGatewayIDConnectionsIDParams {
  PatchVeloraGatewaysGatewayIDConnectionsIDBody Body{};
  std::string GatewayID{};
  std::string ID{};
  std::string Version{};

  static constexpr auto PathParams() {
    using P = PatchVeloraGatewaysGatewayIDConnectionsIDParams;
    return std::array{PathParam<P>{"{gateway_id}", &P::GatewayID}, PathParam<P>{"{id}", &P::ID}};
  }
};

// Body says what to do and GatewayID with ID says to which connection.
struct PostVeloraGatewaysGatewayIDConnectionsIDActionsParams {
  PostVeloraGatewaysGatewayIDConnectionsIDActionsBody Body{};
  std::string GatewayID{};
  std::string ID{};
  std::string Version{};

  // The action path is the item path with "/actions" at the end, so it needs the same two
  // placeholders as show, rename and delete.
  static constexpr auto PathParams() {
    using P = PostVeloraGatewaysGatewayIDConnectionsIDActionsParams;
    return std::array{PathParam<P>{"{gateway_id}", &P::GatewayID}, PathParam<P>{"{id}", &P::ID}};
  }
};

// The same members as the show record but a separate type, so each operation's method accepts only
// its own record.
struct DeleteVeloraGatewaysGatewayIDConnectionsIDParams {
  std::string GatewayID{};
  std::string ID{};
  std::string Version{};

  static constexpr auto PathParams() {
    using P = DeleteVeloraGatewaysGatewayIDConnectionsIDParams;
    return std::array{PathParam<P>{"{gateway_id}", &P::GatewayID}, PathParam<P>{"{id}", &P::ID}};
  }
};

// ---- results ----------------------------------------------------------------------------------

struct GetVeloraGatewaysGatewayIDConnectionsOK {
  models::GetVeloraGatewaysGatewayIDConnectionsOKBody Payload{};
};
// Show, create and rename all carry a full models::Connection, yet each has its own record, so the
// result type tells which operation was run.
struct GetVeloraGatewaysGatewayIDConnectionsIDOK {
  models::Connection Payload{};
};
struct PostVeloraGatewaysGatewayIDConnectionsCreated {
  models::Connection Payload{};
};
struct PatchVeloraGatewaysGatewayIDConnectionsIDOK {
  models::Connection Payload{};
};
// A 204 answer has no body, so there is nothing to hold. The empty type still gives util::Result a
// value type, and success is read from the Result itself.
struct DeleteVeloraGatewaysGatewayIDConnectionsIDNoContent {};
struct PostVeloraGatewaysGatewayIDConnectionsIDActionsNoContent {};

// ---- typed errors (text: the service's error body) -----------------------------------------

using GetVeloraGatewaysGatewayIDConnectionsNotFound =
    TypedOperationError<struct GetVeloraGatewaysGatewayIDConnectionsNotFoundTag>;
using GetVeloraGatewaysGatewayIDConnectionsInternalServerError =
    TypedOperationError<struct GetVeloraGatewaysGatewayIDConnectionsInternalServerErrorTag>;
using GetVeloraGatewaysGatewayIDConnectionsIDNotFound =
    TypedOperationError<struct GetVeloraGatewaysGatewayIDConnectionsIDNotFoundTag>;
using GetVeloraGatewaysGatewayIDConnectionsIDInternalServerError =
    TypedOperationError<struct GetVeloraGatewaysGatewayIDConnectionsIDInternalServerErrorTag>;
using PostVeloraGatewaysGatewayIDConnectionsBadRequest =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsBadRequestTag>;
using PostVeloraGatewaysGatewayIDConnectionsNotFound =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsNotFoundTag>;
using PostVeloraGatewaysGatewayIDConnectionsConflict =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsConflictTag>;
using PostVeloraGatewaysGatewayIDConnectionsInternalServerError =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsInternalServerErrorTag>;
using PatchVeloraGatewaysGatewayIDConnectionsIDNotFound =
    TypedOperationError<struct PatchVeloraGatewaysGatewayIDConnectionsIDNotFoundTag>;
using PatchVeloraGatewaysGatewayIDConnectionsIDInternalServerError =
    TypedOperationError<struct PatchVeloraGatewaysGatewayIDConnectionsIDInternalServerErrorTag>;
using DeleteVeloraGatewaysGatewayIDConnectionsIDNotFound =
    TypedOperationError<struct DeleteVeloraGatewaysGatewayIDConnectionsIDNotFoundTag>;
using PostVeloraGatewaysGatewayIDConnectionsIDActionsForbidden =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsIDActionsForbiddenTag>;
using PostVeloraGatewaysGatewayIDConnectionsIDActionsNotFound =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsIDActionsNotFoundTag>;
using PostVeloraGatewaysGatewayIDConnectionsIDActionsConflict =
    TypedOperationError<struct PostVeloraGatewaysGatewayIDConnectionsIDActionsConflictTag>;

// ---- the client -----------------------------------------------------------------------------

class ConnectionClient {
 public:
  // Needed because NewClient returns a std::unique_ptr to this base: without a virtual destructor,
  // deleting the Client through it would be undefined behaviour.
  virtual ~ConnectionClient() = default;
  // DELETE /velora_gateways/{gateway_id}/connections/{id}: 204.
  virtual util::Result<DeleteVeloraGatewaysGatewayIDConnectionsIDNoContent> DeleteVeloraGatewaysGatewayIDConnectionsID(
      const DeleteVeloraGatewaysGatewayIDConnectionsIDParams& params) = 0;
  // GET /velora_gateways/{gateway_id}/connections: 200, one page.
  virtual util::Result<GetVeloraGatewaysGatewayIDConnectionsOK> GetVeloraGatewaysGatewayIDConnections(
      const GetVeloraGatewaysGatewayIDConnectionsParams& params) = 0;
  // GET /velora_gateways/{gateway_id}/connections/{id}: 200.
  virtual util::Result<GetVeloraGatewaysGatewayIDConnectionsIDOK> GetVeloraGatewaysGatewayIDConnectionsID(
      const GetVeloraGatewaysGatewayIDConnectionsIDParams& params) = 0;
  // PATCH /velora_gateways/{gateway_id}/connections/{id}: 200.
  virtual util::Result<PatchVeloraGatewaysGatewayIDConnectionsIDOK> PatchVeloraGatewaysGatewayIDConnectionsID(
      const PatchVeloraGatewaysGatewayIDConnectionsIDParams& params) = 0;
  // POST /velora_gateways/{gateway_id}/connections: 201.
  virtual util::Result<PostVeloraGatewaysGatewayIDConnectionsCreated> PostVeloraGatewaysGatewayIDConnections(
      const PostVeloraGatewaysGatewayIDConnectionsParams& params) = 0;
  // POST /velora_gateways/{gateway_id}/connections/{id}/actions: 204.
  virtual util::Result<PostVeloraGatewaysGatewayIDConnectionsIDActionsNoContent>
  PostVeloraGatewaysGatewayIDConnectionsIDActions(
      const PostVeloraGatewaysGatewayIDConnectionsIDActionsParams& params) = 0;
};

// The implementation of the interface over an APIClient. A new operation needs a pure virtual
// method above and its override here; while one lacks its override, the class stays abstract and
// NewClient does not compile.
class Client : public ConnectionClient {
 public:
  // `httpClient` null (what the commands pass): a fresh HTTP client for every exchange.
  Client(kit::plugin::PluginContext& context, std::string baseURL,
         std::shared_ptr<const kit::rest::HttpClient> httpClient = nullptr);

  util::Result<DeleteVeloraGatewaysGatewayIDConnectionsIDNoContent> DeleteVeloraGatewaysGatewayIDConnectionsID(
      const DeleteVeloraGatewaysGatewayIDConnectionsIDParams& params) override;
  util::Result<GetVeloraGatewaysGatewayIDConnectionsOK> GetVeloraGatewaysGatewayIDConnections(
      const GetVeloraGatewaysGatewayIDConnectionsParams& params) override;
  util::Result<GetVeloraGatewaysGatewayIDConnectionsIDOK> GetVeloraGatewaysGatewayIDConnectionsID(
      const GetVeloraGatewaysGatewayIDConnectionsIDParams& params) override;
  util::Result<PatchVeloraGatewaysGatewayIDConnectionsIDOK> PatchVeloraGatewaysGatewayIDConnectionsID(
      const PatchVeloraGatewaysGatewayIDConnectionsIDParams& params) override;
  util::Result<PostVeloraGatewaysGatewayIDConnectionsCreated> PostVeloraGatewaysGatewayIDConnections(
      const PostVeloraGatewaysGatewayIDConnectionsParams& params) override;
  util::Result<PostVeloraGatewaysGatewayIDConnectionsIDActionsNoContent>
  PostVeloraGatewaysGatewayIDConnectionsIDActions(
      const PostVeloraGatewaysGatewayIDConnectionsIDActionsParams& params) override;

 private:
  // Held by value, so it lives exactly as long as the Client; every operation goes through this
  // one object.
  APIClient client_;
};

// Takes the HTTP client before the base URL, the reverse of the constructor, and has no default
// for it, so a caller without one passes null explicitly.
std::unique_ptr<ConnectionClient> NewClient(kit::plugin::PluginContext& context,
                                            std::shared_ptr<const kit::rest::HttpClient> httpClient,
                                            std::string baseURL);

}  // namespace vg::client::connection
