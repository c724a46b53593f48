/*
 * Describes each connection operation as constant data and sends them all down one path. An
 * Operation joins the APIClient method to call, the path template, the one status that means
 * success and the table of statuses that have a typed error of their own. A Client method only
 * picks its Operation and its result type, then passes them to Call with the shared client_ and
 * the caller's parameter record, whose PathParams name the members that go into the template. What
 * differs between operations is thus in the tables, not in the method bodies.
 */
#include "client/connection/connection_client.hpp"

namespace vg::client::connection {
namespace {

// Each entry names an error type with its own tag, so a 404 from delete and a 404 from show are
// different types that a caller can tell apart.
constexpr StatusError kDeleteErrors[] = {
    {404, MakeOperationError<DeleteVeloraGatewaysGatewayIDConnectionsIDNotFound>},
};
constexpr StatusError kListErrors[] = {
    {404, MakeOperationError<GetVeloraGatewaysGatewayIDConnectionsNotFound>},
    {500, MakeOperationError<GetVeloraGatewaysGatewayIDConnectionsInternalServerError>},
};
constexpr StatusError kShowErrors[] = {
    {404, MakeOperationError<GetVeloraGatewaysGatewayIDConnectionsIDNotFound>},
    {500, MakeOperationError<GetVeloraGatewaysGatewayIDConnectionsIDInternalServerError>},
};
constexpr StatusError kRenameErrors[] = {
    {404, MakeOperationError<PatchVeloraGatewaysGatewayIDConnectionsIDNotFound>},
    {500, MakeOperationError<PatchVeloraGatewaysGatewayIDConnectionsIDInternalServerError>},
};
constexpr StatusError kCreateErrors[] = {
    {400, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsBadRequest>},
    {404, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsNotFound>},
    {409, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsConflict>},
    {500, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsInternalServerError>},
};
// There is no entry for 500 here or in kDeleteErrors, so such an answer does not become a typed
// error of the operation.
constexpr StatusError kActionErrors[] = {
    {403, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsIDActionsForbidden>},
    {404, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsIDActionsNotFound>},
    {409, MakeOperationError<PostVeloraGatewaysGatewayIDConnectionsIDActionsConflict>},
};

// The text in braces has to match the placeholders in the PathParams of the parameter records.
// With GatewayID "g1" and ID "c2", kItem becomes /velora_gateways/g1/connections/c2.
constexpr std::string_view kCollection = "/velora_gateways/{gateway_id}/connections";
constexpr std::string_view kItem = "/velora_gateways/{gateway_id}/connections/{id}";

constexpr Operation kDelete{&APIClient::Delete, kItem, 204, kDeleteErrors};
constexpr Operation kList{&APIClient::Get, kCollection, 200, kListErrors};
constexpr Operation kShow{&APIClient::Get, kItem, 200, kShowErrors};
constexpr Operation kRename{&APIClient::Patch, kItem, 200, kRenameErrors};
// Success is 201 here, not the 200 of list, show and rename.
constexpr Operation kCreate{&APIClient::Post, kCollection, 201, kCreateErrors};
constexpr Operation kAction{&APIClient::Post, "/velora_gateways/{gateway_id}/connections/{id}/actions", 204,
                            kActionErrors};

}  // namespace

void PostVeloraGatewaysGatewayIDConnectionsBody::Check(models::Validator& v) const {
  // An empty NetworkType means "not given" and is left out of the body, so it is not held against
  // the list; "vpc" passes, "bridge" is reported under the JSON name.
  if (!NetworkType.empty()) v.Enum("network_type", NetworkType, {"vpc", "classic"});
}

void PostVeloraGatewaysGatewayIDConnectionsIDActionsBody::Check(models::Validator& v) const {
  // Only an Action that is set is compared with the two words.
  if (!Action.empty()) v.Enum("action", Action, {"approve", "reject"});
}

// The two arguments change places on the way: NewOperationAPIClient takes the HTTP client before
// the base URL.
Client::Client(kit::plugin::PluginContext& context, std::string baseURL,
               std::shared_ptr<const kit::rest::HttpClient> httpClient)
    : client_(NewOperationAPIClient(context, std::move(httpClient), std::move(baseURL))) {}

util::Result<DeleteVeloraGatewaysGatewayIDConnectionsIDNoContent> Client::DeleteVeloraGatewaysGatewayIDConnectionsID(
    const DeleteVeloraGatewaysGatewayIDConnectionsIDParams& params) {
  return Call<DeleteVeloraGatewaysGatewayIDConnectionsIDNoContent>(client_, kDelete, params);
}

util::Result<GetVeloraGatewaysGatewayIDConnectionsOK> Client::GetVeloraGatewaysGatewayIDConnections(
    const GetVeloraGatewaysGatewayIDConnectionsParams& params) {
  return Call<GetVeloraGatewaysGatewayIDConnectionsOK>(client_, kList, params);
}

util::Result<GetVeloraGatewaysGatewayIDConnectionsIDOK> Client::GetVeloraGatewaysGatewayIDConnectionsID(
    const GetVeloraGatewaysGatewayIDConnectionsIDParams& params) {
  return Call<GetVeloraGatewaysGatewayIDConnectionsIDOK>(client_, kShow, params);
}

util::Result<PatchVeloraGatewaysGatewayIDConnectionsIDOK> Client::PatchVeloraGatewaysGatewayIDConnectionsID(
    const PatchVeloraGatewaysGatewayIDConnectionsIDParams& params) {
  return Call<PatchVeloraGatewaysGatewayIDConnectionsIDOK>(client_, kRename, params);
}

util::Result<PostVeloraGatewaysGatewayIDConnectionsCreated> Client::PostVeloraGatewaysGatewayIDConnections(
    const PostVeloraGatewaysGatewayIDConnectionsParams& params) {
  return Call<PostVeloraGatewaysGatewayIDConnectionsCreated>(client_, kCreate, params);
}

util::Result<PostVeloraGatewaysGatewayIDConnectionsIDActionsNoContent>
Client::PostVeloraGatewaysGatewayIDConnectionsIDActions(
    const PostVeloraGatewaysGatewayIDConnectionsIDActionsParams& params) {
  return Call<PostVeloraGatewaysGatewayIDConnectionsIDActionsNoContent>(client_, kAction, params);
}

std::unique_ptr<ConnectionClient> NewClient(kit::plugin::PluginContext& context,
                                            std::shared_ptr<const kit::rest::HttpClient> httpClient,
                                            std::string baseURL) {
  // The pointer to Client converts to one to ConnectionClient, so callers depend on the interface
  // alone.
  return std::make_unique<Client>(context, std::move(baseURL), std::move(httpClient));
}

}  // namespace vg::client::connection
