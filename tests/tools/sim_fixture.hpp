// Talks to a vg-sim child process over real sockets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "support/sim_process.hpp"

namespace vg::test::tools {

// Call adds this to each request. Targets given to Raw must carry it themselves.
inline constexpr const char* kVersion = "2020-03-31";
inline constexpr const char* kUser = kSimUser;
inline constexpr const char* kOwner = kSimOwner;
inline constexpr const char* kUserAccount = kSimUserAccount;
inline constexpr const char* kOwnerAccount = kSimOwnerAccount;

// A status of 0 means that no response arrived. raw keeps the text as received, which is needed to
// check the order of members, since body sorts them by name.
struct Reply {
  int status = 0;
  nlohmann::json body;  // null when the body is empty or not JSON
  std::string raw;
};

// Turns a missing response, an empty body or bad JSON into a plain value instead of an exception.
// The last argument of parse switches exceptions off; bad text then gives a discarded value, which
// is replaced by null.
inline Reply ToReply(const httplib::Result& res) {
  Reply r;
  if (!res) return r;
  r.status = res->status;
  r.raw = res->body;
  if (!res->body.empty()) r.body = nlohmann::json::parse(res->body, nullptr, false);
  if (r.body.is_discarded()) r.body = nullptr;
  return r;
}

// A client of the simulator's plain HTTP listener, acting for one user.
class Api {
 public:
  // Logs in at once, unless email is empty; the client then sends its calls without a token.
  // Keep-alive reuses one connection for many small calls, and no-delay sends them without waiting
  // for more data.
  Api(const SimProcess& sim, const std::string& email = kUser) : client_("127.0.0.1", sim.http_port()) {
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);
    if (!email.empty()) Login(email);
  }

  // Returns the reply unchecked, so a test can also look at a refused login. The form must already
  // be encoded.
  Reply Token(const std::string& form) {
    return ToReply(client_.Post("/identity/token", {{"Authorization", "Basic a3g6a3g="}}, form,
                                "application/x-www-form-urlencoded"));
  }
  // The assertion leaves only this function. After a failed login the caller carries on with the
  // tokens it had before, which are empty for a new client.
  void Login(const std::string& email) {
    const Reply r = Token("grant_type=password&username=" + email + "&response_type=cloud_iam");
    ASSERT_EQ(r.status, 200) << r.raw;
    access_ = r.body["access_token"];
    refresh_ = r.body["refresh_token"];
  }

  // A service call under /v1 with the version parameter and the bearer token.
  Reply Call(const std::string& method, const std::string& path, const std::string& query = "",
             const std::optional<nlohmann::json>& body = std::nullopt) {
    // For example, path /velora_gateways with query limit=50 becomes
    // /v1/velora_gateways?version=2020-03-31&limit=50. The query is added as it stands, so it must
    // be encoded already.
    std::string target = "/v1" + path + "?version=" + kVersion + (query.empty() ? "" : "&" + query);
    return Raw(method, target, body ? body->dump() : "");
  }
  // Sends the target and body unchanged, which lets a test leave out the version or send broken
  // JSON. GET and DELETE ignore the body, and a method not named here goes out as POST.
  Reply Raw(const std::string& method, const std::string& target, const std::string& body = "") {
    httplib::Headers headers;
    if (!access_.empty()) headers.emplace("Authorization", "Bearer " + access_);
    if (method == "GET") return ToReply(client_.Get(target, headers));
    if (method == "DELETE") return ToReply(client_.Delete(target, headers));
    if (method == "PATCH") return ToReply(client_.Patch(target, headers, body, "application/json"));
    return ToReply(client_.Post(target, headers, body, "application/json"));
  }
  Reply Get(const std::string& path, const std::string& query = "") { return Call("GET", path, query); }
  Reply Post(const std::string& path, const nlohmann::json& body) { return Call("POST", path, "", body); }
  Reply Patch(const std::string& path, const nlohmann::json& body) { return Call("PATCH", path, "", body); }
  Reply Delete(const std::string& path) { return Call("DELETE", path); }

  // An admin call under /__sim.
  Reply Admin(const std::string& method, const std::string& path, const std::string& body = "") {
    if (method == "GET") return ToReply(client_.Get("/__sim" + path));
    if (method == "DELETE") return ToReply(client_.Delete("/__sim" + path));
    return ToReply(client_.Post("/__sim" + path, body, "application/json"));
  }

  // A refusal is recorded as a failure but does not stop the test. A reply object without an id
  // gives an empty string.
  std::string CreateGateway(const std::string& name, const std::string& location = "na-south", bool global = false) {
    const Reply r = Post("/velora_gateways", {{"name", name}, {"location", location}, {"global", global}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body.value("id", "");
  }

  // Read again for each call, so a test that changes or clears it affects the next request.
  std::string access_;
  std::string refresh_;

 private:
  httplib::Client client_;
};

}  // namespace vg::test::tools
