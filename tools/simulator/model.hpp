// The simulator's records and its one error type. Records hold what the service stores; what a
// client sees (status of an expired request, a gateway still provisioning) is computed when read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::tools::simulator {

struct Connection {
  std::string id;
  std::string name;
  std::string network_type;  // "vpc" or "classic"
  std::string network_id;    // the VPC's resource name; empty for classic
  std::string network_account_id;
  std::string status;          // "attached", "pending", "rejected"
  std::string request_status;  // empty for a same-account connection; "pending", "approved", "rejected"
  std::int64_t created_ms = 0;
  std::uint64_t seq = 0;
};

struct Gateway {
  std::string id;
  std::string account_id;
  std::string name;
  std::string location;
  std::string resource_group_id;
  bool global = false;
  std::int64_t created_ms = 0;
  std::uint64_t seq = 0;
  std::string status;  // computed when read, not stored
};

// A gateway as the service keeps it: with its connections, in creation order.
struct StoredGateway {
  Gateway gateway;
  std::vector<Connection> connections;
};

// The CRN under which the service names a gateway.
std::string GatewayCrn(const Gateway& gw);

// A refusal of the service: the HTTP status and the one entry of its error body.
class ApiError : public util::ErrorDetail {
 public:
  ApiError(int status, std::string code, std::string message, std::string target_name = "",
           std::string target_type = "")
      : status(status),
        code(std::move(code)),
        message(std::move(message)),
        target_name(std::move(target_name)),
        target_type(std::move(target_type)) {}
  std::string text() const override { return code + ": " + message; }

  int status;
  std::string code;
  std::string message;
  std::string target_name;  // empty: the error has no target
  std::string target_type;  // "field", "parameter" or "header"
};

inline util::Error Refuse(int status, std::string code, std::string message, std::string target_name = "",
                          std::string target_type = "") {
  return util::Error::Make<ApiError>(status, std::move(code), std::move(message), std::move(target_name),
                                     std::move(target_type));
}

}  // namespace vg::tools::simulator
