/*
 * Runs the two location lookups by pairing a fixed table row with the caller's parameters. Each
 * method hands its row and record to Call, which fills in the path and query, sends through
 * client_ and returns either the decoded payload or an error. A failure status that a row does not
 * list still comes back as an error, only without a type for that operation.
 */
#include "client/locations/locations_client.hpp"

namespace vg::client::locations {
namespace {

constexpr StatusError kListErrors[] = {
    {404, MakeOperationError<GetLocationsNotFound>},
    {500, MakeOperationError<GetLocationsInternalServerError>},
};
constexpr StatusError kShowErrors[] = {
    {404, MakeOperationError<GetLocationsNameNotFound>},
    {500, MakeOperationError<GetLocationsNameInternalServerError>},
};

// The row keeps a span over its error array and copies nothing, so the array has to live as long
// as the row; namespace scope gives both that.
constexpr Operation kGetLocations{&APIClient::Get, "/locations", 200, kListErrors};
constexpr Operation kGetLocationsName{&APIClient::Get, "/locations/{name}", 200, kShowErrors};

}  // namespace

Client::Client(kit::plugin::PluginContext& context, std::string baseURL,
               std::shared_ptr<const kit::rest::HttpClient> httpClient)
    : client_(NewOperationAPIClient(context, std::move(httpClient), std::move(baseURL))) {}

util::Result<GetLocationsOK> Client::GetLocations(const GetLocationsParams& params) {
  return Call<GetLocationsOK>(client_, kGetLocations, params);
}

util::Result<GetLocationsNameOK> Client::GetLocationsName(const GetLocationsNameParams& params) {
  return Call<GetLocationsNameOK>(client_, kGetLocationsName, params);
}

std::unique_ptr<LocationsClient> NewClient(kit::plugin::PluginContext& context,
                                           std::shared_ptr<const kit::rest::HttpClient> httpClient,
                                           std::string baseURL) {
  return std::make_unique<Client>(context, std::move(baseURL), std::move(httpClient));
}

}  // namespace vg::client::locations
