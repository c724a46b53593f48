// The location operations of the service: the list of locations, and one location with the
// locations from which local connections can be made. Used like the gateway client
// (client/gateway/gateway_client.hpp):
//
//   locations::Client locations(context, endpoint + "/v1");
//   auto detail = locations.GetLocationsName({.Name = "us-south", .Version = version});
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/api_client.hpp"
#include "client/operation.hpp"
#include "models/locations.hpp"
#include "models/pages.hpp"

namespace vg::client::locations {

struct GetLocationsParams {
  std::optional<std::int32_t> Limit{};
  std::optional<std::string> Start{};
  std::string Version{};
};

struct GetLocationsNameParams {
  std::string Name{};  // the location's name
  std::string Version{};

  static constexpr auto PathParams() {
    return std::array{PathParam<GetLocationsNameParams>{"{name}", &GetLocationsNameParams::Name}};
  }
};

struct GetLocationsOK {
  models::GetLocationsOKBody Payload{};
};
struct GetLocationsNameOK {
  models::LocationDetail Payload{};
};

using GetLocationsNotFound = TypedOperationError<struct GetLocationsNotFoundTag>;
using GetLocationsInternalServerError = TypedOperationError<struct GetLocationsInternalServerErrorTag>;
using GetLocationsNameNotFound = TypedOperationError<struct GetLocationsNameNotFoundTag>;
using GetLocationsNameInternalServerError = TypedOperationError<struct GetLocationsNameInternalServerErrorTag>;

class LocationsClient {
 public:
  virtual ~LocationsClient() = default;
  // GET /locations: 200, one page.
  virtual util::Result<GetLocationsOK> GetLocations(const GetLocationsParams& params) = 0;
  // GET /locations/{name}: 200.
  virtual util::Result<GetLocationsNameOK> GetLocationsName(const GetLocationsNameParams& params) = 0;
};

class Client : public LocationsClient {
 public:
  // `httpClient` null (what the commands pass): a fresh HTTP client for every exchange.
  Client(kit::plugin::PluginContext& context, std::string baseURL,
         std::shared_ptr<const kit::rest::HttpClient> httpClient = nullptr);

  util::Result<GetLocationsOK> GetLocations(const GetLocationsParams& params) override;
  util::Result<GetLocationsNameOK> GetLocationsName(const GetLocationsNameParams& params) override;

 private:
  APIClient client_;
};

std::unique_ptr<LocationsClient> NewClient(kit::plugin::PluginContext& context,
                                           std::shared_ptr<const kit::rest::HttpClient> httpClient,
                                           std::string baseURL);

}  // namespace vg::client::locations
