/*
 * Holds the gateway operations as constant tables and runs them through the shared Call template.
 * Each Operation fixes the request method, the path, the success status and the statuses with a
 * typed error; the Client methods add only the result type and the caller's parameters. The error
 * tables come first because the Operations below refer to them, and both stay in the unnamed
 * namespace, out of reach of other source files.
 */
#include "client/gateway/gateway_client.hpp"

namespace vg::client::gateway {
namespace {

// The statuses differ from table to table: delete has a 409 but no 500, create a 500 but no 409. A
// status can be in one table and still have no typed error in another.
constexpr StatusError kDeleteErrors[] = {
    {400, MakeOperationError<DeleteVeloraGatewaysIDBadRequest>},
    {404, MakeOperationError<DeleteVeloraGatewaysIDNotFound>},
    {409, MakeOperationError<DeleteVeloraGatewaysIDConflict>},
};
constexpr StatusError kListErrors[] = {
    {404, MakeOperationError<GetVeloraGatewaysNotFound>},
    {500, MakeOperationError<GetVeloraGatewaysInternalServerError>},
};
constexpr StatusError kShowErrors[] = {
    {404, MakeOperationError<GetVeloraGatewaysIDNotFound>},
    {500, MakeOperationError<GetVeloraGatewaysIDInternalServerError>},
};
constexpr StatusError kUpdateErrors[] = {
    {400, MakeOperationError<PatchVeloraGatewaysIDBadRequest>},
    {404, MakeOperationError<PatchVeloraGatewaysIDNotFound>},
    {409, MakeOperationError<PatchVeloraGatewaysIDConflict>},
    {500, MakeOperationError<PatchVeloraGatewaysIDInternalServerError>},
};
constexpr StatusError kCreateErrors[] = {
    {400, MakeOperationError<PostVeloraGatewaysBadRequest>},
    {404, MakeOperationError<PostVeloraGatewaysNotFound>},
    {500, MakeOperationError<PostVeloraGatewaysInternalServerError>},
};

constexpr Operation kDeleteVeloraGatewaysID{&APIClient::Delete, "/velora_gateways/{id}", 204, kDeleteErrors};
// List and create use a path without placeholders, which is why their parameter records have no
// PathParams.
constexpr Operation kGetVeloraGateways{&APIClient::Get, "/velora_gateways", 200, kListErrors};
constexpr Operation kGetVeloraGatewaysID{&APIClient::Get, "/velora_gateways/{id}", 200, kShowErrors};
constexpr Operation kPatchVeloraGatewaysID{&APIClient::Patch, "/velora_gateways/{id}", 200, kUpdateErrors};
constexpr Operation kPostVeloraGateways{&APIClient::Post, "/velora_gateways", 201, kCreateErrors};

}  // namespace

// Both values are taken by copy and moved on, so a caller that passes temporaries pays for no
// extra copy of the string.
Client::Client(kit::plugin::PluginContext& context, std::string baseURL,
               std::shared_ptr<const kit::rest::HttpClient> httpClient)
    : client_(NewOperationAPIClient(context, std::move(httpClient), std::move(baseURL))) {}

util::Result<DeleteVeloraGatewaysIDNoContent> Client::DeleteVeloraGatewaysID(
    const DeleteVeloraGatewaysIDParams& params) {
  return Call<DeleteVeloraGatewaysIDNoContent>(client_, kDeleteVeloraGatewaysID, params);
}

util::Result<GetVeloraGatewaysOK> Client::GetVeloraGateways(const GetVeloraGatewaysParams& params) {
  return Call<GetVeloraGatewaysOK>(client_, kGetVeloraGateways, params);
}

util::Result<GetVeloraGatewaysIDOK> Client::GetVeloraGatewaysID(const GetVeloraGatewaysIDParams& params) {
  return Call<GetVeloraGatewaysIDOK>(client_, kGetVeloraGatewaysID, params);
}

util::Result<PatchVeloraGatewaysIDOK> Client::PatchVeloraGatewaysID(const PatchVeloraGatewaysIDParams& params) {
  return Call<PatchVeloraGatewaysIDOK>(client_, kPatchVeloraGatewaysID, params);
}

util::Result<PostVeloraGatewaysCreated> Client::PostVeloraGateways(const PostVeloraGatewaysParams& params) {
  return Call<PostVeloraGatewaysCreated>(client_, kPostVeloraGateways, params);
}

std::unique_ptr<GatewayClient> NewClient(kit::plugin::PluginContext& context,
                                         std::shared_ptr<const kit::rest::HttpClient> httpClient, std::string baseURL) {
  // The arguments are put in the constructor's order here, base URL before HTTP client.
  return std::make_unique<Client>(context, std::move(baseURL), std::move(httpClient));
}

}  // namespace vg::client::gateway
