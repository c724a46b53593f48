// The gateway operations of the service: list, show, create, update and delete. The command
// handlers create a Client with the session and the base URL (the service endpoint followed by
// "/v1"), fill a parameter record and get the result record or an error:
//
//   gateway::Client gateways(context, endpoint + "/v1");
//   auto page = gateways.GetVeloraGateways({.Limit = 50, .Version = version});
//   if (!page) return page.error();   // a typed error below, a Vgerror, a ServerError, ...
//   for (const auto& gw : page->Payload.VeloraGateways.value_or({})) ...
//
// Errors: a status listed for the operation gives its typed error (text: the service's error
// body); another status gives the service's error body (models::Vgerror) when the answer has
// one, else ServerError; token and transport failures come from APIClient.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "client/api_client.hpp"
#include "client/operation.hpp"
#include "models/gateway.hpp"
#include "models/json_codec.hpp"
#include "models/pages.hpp"

namespace vg::client::gateway {

// ---- request bodies -------------------------------------------------------------------------

struct PostVeloraGatewaysParamsBodyResourceGroup {
  std::string ID{};

  static constexpr auto Fields() {
    return std::tuple{models::Member("id", &PostVeloraGatewaysParamsBodyResourceGroup::ID)};
  }
};

struct PostVeloraGatewaysBody {
  std::optional<bool> Global{};  // written when present, false included
  std::string Location{};
  std::string Name{};
  std::optional<PostVeloraGatewaysParamsBodyResourceGroup> ResourceGroup{};

  static constexpr auto Fields() {
    using B = PostVeloraGatewaysBody;
    return std::tuple{models::Member("global", &B::Global), models::Member("location", &B::Location),
                      models::Member("name", &B::Name), models::Member("resource_group", &B::ResourceGroup)};
  }
};

struct PatchVeloraGatewaysIDBody {
  std::optional<bool> Global{};  // written when present, false included
  std::string Name{};

  static constexpr auto Fields() {
    using B = PatchVeloraGatewaysIDBody;
    return std::tuple{models::Member("global", &B::Global), models::Member("name", &B::Name)};
  }
};

// ---- parameter records ------------------------------------------------------------------------

struct GetVeloraGatewaysParams {
  std::optional<std::int32_t> Limit{};
  std::optional<std::string> Start{};
  std::string Version{};
};

struct GetVeloraGatewaysIDParams {
  std::string ID{};
  std::string Version{};

  static constexpr auto PathParams() {
    return std::array{PathParam<GetVeloraGatewaysIDParams>{"{id}", &GetVeloraGatewaysIDParams::ID}};
  }
};

struct PostVeloraGatewaysParams {
  PostVeloraGatewaysBody Body{};
  std::string Version{};
};

struct PatchVeloraGatewaysIDParams {
  PatchVeloraGatewaysIDBody Body{};
  std::string ID{};
  std::string Version{};

  static constexpr auto PathParams() {
    return std::array{PathParam<PatchVeloraGatewaysIDParams>{"{id}", &PatchVeloraGatewaysIDParams::ID}};
  }
};

struct DeleteVeloraGatewaysIDParams {
  std::string ID{};
  std::string Version{};

  static constexpr auto PathParams() {
    return std::array{PathParam<DeleteVeloraGatewaysIDParams>{"{id}", &DeleteVeloraGatewaysIDParams::ID}};
  }
};

// ---- results ----------------------------------------------------------------------------------

struct GetVeloraGatewaysOK {
  models::GetVeloraGatewaysOKBody Payload{};
};
struct GetVeloraGatewaysIDOK {
  models::Gateway Payload{};
};
struct PostVeloraGatewaysCreated {
  models::Gateway Payload{};
};
struct PatchVeloraGatewaysIDOK {
  models::Gateway Payload{};
};
struct DeleteVeloraGatewaysIDNoContent {};

// ---- typed errors (text: the service's error body) -----------------------------------------

using GetVeloraGatewaysNotFound = TypedOperationError<struct GetVeloraGatewaysNotFoundTag>;
using GetVeloraGatewaysInternalServerError = TypedOperationError<struct GetVeloraGatewaysInternalServerErrorTag>;
using GetVeloraGatewaysIDNotFound = TypedOperationError<struct GetVeloraGatewaysIDNotFoundTag>;
using GetVeloraGatewaysIDInternalServerError = TypedOperationError<struct GetVeloraGatewaysIDInternalServerErrorTag>;
using PostVeloraGatewaysBadRequest = TypedOperationError<struct PostVeloraGatewaysBadRequestTag>;
using PostVeloraGatewaysNotFound = TypedOperationError<struct PostVeloraGatewaysNotFoundTag>;
using PostVeloraGatewaysInternalServerError = TypedOperationError<struct PostVeloraGatewaysInternalServerErrorTag>;
using PatchVeloraGatewaysIDBadRequest = TypedOperationError<struct PatchVeloraGatewaysIDBadRequestTag>;
using PatchVeloraGatewaysIDNotFound = TypedOperationError<struct PatchVeloraGatewaysIDNotFoundTag>;
using PatchVeloraGatewaysIDConflict = TypedOperationError<struct PatchVeloraGatewaysIDConflictTag>;
using PatchVeloraGatewaysIDInternalServerError =
    TypedOperationError<struct PatchVeloraGatewaysIDInternalServerErrorTag>;
using DeleteVeloraGatewaysIDBadRequest = TypedOperationError<struct DeleteVeloraGatewaysIDBadRequestTag>;
using DeleteVeloraGatewaysIDNotFound = TypedOperationError<struct DeleteVeloraGatewaysIDNotFoundTag>;
using DeleteVeloraGatewaysIDConflict = TypedOperationError<struct DeleteVeloraGatewaysIDConflictTag>;

// ---- the client -----------------------------------------------------------------------------

class GatewayClient {
 public:
  virtual ~GatewayClient() = default;
  // DELETE /velora_gateways/{id}: 204.
  virtual util::Result<DeleteVeloraGatewaysIDNoContent> DeleteVeloraGatewaysID(
      const DeleteVeloraGatewaysIDParams& params) = 0;
  // GET /velora_gateways: 200, one page.
  virtual util::Result<GetVeloraGatewaysOK> GetVeloraGateways(const GetVeloraGatewaysParams& params) = 0;
  // GET /velora_gateways/{id}: 200.
  virtual util::Result<GetVeloraGatewaysIDOK> GetVeloraGatewaysID(const GetVeloraGatewaysIDParams& params) = 0;
  // PATCH /velora_gateways/{id}: 200.
  virtual util::Result<PatchVeloraGatewaysIDOK> PatchVeloraGatewaysID(const PatchVeloraGatewaysIDParams& params) = 0;
  // POST /velora_gateways: 201.
  virtual util::Result<PostVeloraGatewaysCreated> PostVeloraGateways(const PostVeloraGatewaysParams& params) = 0;
};

class Client : public GatewayClient {
 public:
  // `httpClient` null (what the commands pass): a fresh HTTP client for every exchange.
  Client(kit::plugin::PluginContext& context, std::string baseURL,
         std::shared_ptr<const kit::rest::HttpClient> httpClient = nullptr);

  util::Result<DeleteVeloraGatewaysIDNoContent> DeleteVeloraGatewaysID(
      const DeleteVeloraGatewaysIDParams& params) override;
  util::Result<GetVeloraGatewaysOK> GetVeloraGateways(const GetVeloraGatewaysParams& params) override;
  util::Result<GetVeloraGatewaysIDOK> GetVeloraGatewaysID(const GetVeloraGatewaysIDParams& params) override;
  util::Result<PatchVeloraGatewaysIDOK> PatchVeloraGatewaysID(const PatchVeloraGatewaysIDParams& params) override;
  util::Result<PostVeloraGatewaysCreated> PostVeloraGateways(const PostVeloraGatewaysParams& params) override;

 private:
  APIClient client_;
};

std::unique_ptr<GatewayClient> NewClient(kit::plugin::PluginContext& context,
                                         std::shared_ptr<const kit::rest::HttpClient> httpClient, std::string baseURL);

}  // namespace vg::client::gateway
