// Table-driven checks shared by the tests of the three operation clients: each case runs one
// operation against a real local server and compares the request the server received, or the
// error the operation gave for an answer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/errors.hpp"
#include "client/operation.hpp"
#include "fake_context.hpp"
#include "models/vgerror.hpp"
#include "support/http_server.hpp"
#include "util/result.hpp"

namespace vg::client::testing {

inline constexpr const char* kVersion = "2020-03-31";

// A service error body and its text.
inline constexpr const char* kVgerrorBody =
    R"({"errors":[{"code":"not_found","message":"No such gateway","target":{"name":"id","type":"parameter"}}],)"
    R"("trace":"abc-123"})";
inline constexpr const char* kVgerrorText =
    "Error code: not_found\nError message: No such gateway\nError target name: id, type: parameter\n"
    "Trace ID: abc-123\n";

template <class E>
bool Is(const util::Error& err) {
  return err.is<E>();
}

class OperationTest : public ::testing::Test {
 protected:
  std::string BaseURL() const { return server.URL("/v1"); }

  test::ScopedEnv env{kCleanEnv};
  test::HttpServer server;
  FakeContext context;
};

// One operation called with given parameters: the request it must send.
template <class Client>
struct RequestCase {
  const char* name;
  std::function<util::Error(Client&)> call;
  int status;  // the success answer
  const char* method;
  std::string target;  // path and query as sent
  std::string body;
};

template <class Client>
void ExpectRequests(test::HttpServer& server, Client& client, const std::vector<RequestCase<Client>>& cases) {
  for (const auto& c : cases) {
    server.Enqueue(test::Reply::Empty(c.status));
    const auto err = c.call(client);
    EXPECT_FALSE(err) << c.name << ": " << err.text();
    const auto got = server.LastRequest();
    EXPECT_EQ(got.Method, c.method) << c.name;
    EXPECT_EQ(got.Target, c.target) << c.name;
    EXPECT_EQ(got.Body, c.body) << c.name;
    EXPECT_EQ(got.Header("Authorization"), "Bearer old-token") << c.name;
  }
}

// One operation and its status map: every listed status gives the typed error.
template <class Client>
struct StatusMap {
  const char* name;
  std::function<util::Error(Client&)> call;
  int success;
  std::vector<std::pair<int, bool (*)(const util::Error&)>> listed;
};

template <class Client>
void ExpectStatusMaps(test::HttpServer& server, Client& client, const std::vector<StatusMap<Client>>& maps) {
  // Each case is one answer: a retry would read the next case's.
  test::ScopedEnv no_retries({{"KAVEXCLOUD_HTTP_RETRIES", std::string("0")}});
  for (const auto& op : maps) {
    server.Enqueue(test::Reply::Empty(op.success));
    EXPECT_FALSE(op.call(client)) << op.name << " " << op.success;
    for (const auto& [status, is] : op.listed) {
      server.Enqueue(test::Reply::Json(status, kVgerrorBody));
      const auto err = op.call(client);
      EXPECT_TRUE(is(err)) << op.name << " " << status << ": " << err.text();
      EXPECT_EQ(err.text(), kVgerrorText) << op.name << " " << status;
    }
  }
}

// What an operation whose 404 is listed (and whose 409 is not) gives for answers other than
// its success; `not_found` tells its typed 404 error.
inline void ExpectErrorAnswers(test::HttpServer& server, const std::function<util::Error()>& call,
                               bool (*not_found)(const util::Error&)) {
  const std::string html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
  auto page = test::Reply::Json(502, html);
  page.ContentType = "text/html";
  const struct {
    const char* name;
    test::Reply reply;
    bool (*is)(const util::Error&);
    std::string text;  // "" : not compared
  } cases[] = {
      {"404 with an error body", test::Reply::Json(404, kVgerrorBody), not_found, kVgerrorText},
      {"404 with an empty body", test::Reply::Empty(404), not_found, "Trace ID: \n"},
      {"404 with a body that is not JSON", test::Reply::Json(404, "not found"),
       [](const util::Error& e) { return e && !e.is<OperationError>() && !e.is<ServerError>(); }, ""},
      {"409 not listed, error body", test::Reply::Json(409, kVgerrorBody), Is<models::Vgerror>, kVgerrorText},
      {"403 not listed, empty error list", test::Reply::Json(403, R"({"errors":[],"trace":"t-1"})"),
       Is<models::Vgerror>, "Trace ID: t-1\n"},
      {"502 with an HTML page", page, Is<ServerError>,
       "Error response from server. Status code: 502; description: " + html + "."},
      {"503 with an empty body", test::Reply::Empty(503), Is<ServerError>,
       "Error response from server. Status code: 503; description: ."},
  };
  test::ScopedEnv no_retries({{"KAVEXCLOUD_HTTP_RETRIES", std::string("0")}});
  for (const auto& c : cases) {
    server.Enqueue(c.reply);
    const auto err = call();
    EXPECT_TRUE(c.is(err)) << c.name << ": " << err.text();
    if (!c.text.empty()) {
      EXPECT_EQ(err.text(), c.text) << c.name;
    }
  }
}

}  // namespace vg::client::testing
