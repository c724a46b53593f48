/*
 * Sends requests through a Client to a loopback server and checks both ends: what the server
 * recorded and what the result carries. The fixture gives each test its own server and client; a
 * test queues its replies first, sends, and then reads Err and Response. The last two arguments of
 * Do receive the decoded success body and the decoded error body, in that order, and nullptr asks
 * for no decoding. Where nothing is queued, the tests rely on the server's default answer, which
 * counts as a success.
 */
#include "kit/rest/client.hpp"

#include <gtest/gtest.h>

#include "support/http_server.hpp"

namespace vg::kit::rest {
namespace {

using test::HttpServer;
using test::Reply;

struct Token {
  std::string access_token;
  int expires_in = 0;
};
// nlohmann finds this by argument-dependent lookup, so it must stay in the namespace of Token.
// at() throws on a missing key and get_to() on a wrong type; that is how the reply
// {"access_token":1} becomes a decoding error in DecodesASuccessBody.
void from_json(const nlohmann::ordered_json& j, Token& t) {
  j.at("access_token").get_to(t.access_token);
  j.at("expires_in").get_to(t.expires_in);
}

class ClientTest : public ::testing::Test {
 protected:
  HttpServer server;
  // Declared after server, so it is destroyed first, while the server still exists.
  Client client = NewClient();
};

TEST_F(ClientTest, SendsQueryInKeyOrderAndBothValuesOfARepeatedKey) {
  auto request = GetRequest(server.URL("/v1/velora_gateways?version=2020-03-31"));
  // version is in the URL already and is added again, so both values must survive. Sorting the
  // keys gives limit, start, version, and the space in "t 1" becomes a plus.
  request.Query("version", "2020-03-31").Query("start", "t 1").Query("limit", "50");
  auto res = client.Do(request, nullptr, nullptr);
  ASSERT_FALSE(res.Err) << res.Err.text();
  EXPECT_EQ(server.LastRequest().Target,
            "/v1/velora_gateways?limit=50&start=t+1&version=2020-03-31&version=2020-03-31");
}

TEST_F(ClientTest, TextAndBytesGoOutUnquotedWithJsonFieldsByDefault) {
  auto text = PostRequest(server.URL("/a"));
  text.Body("plain text");
  auto bytes = PutRequest(server.URL("/b"));
  // A Content-Type set on the request beats the JSON default that the text request above receives.
  bytes.Body(Bytes{'{', '}'}).Set("Content-Type", "text/own");
  ASSERT_FALSE(client.Do(text, nullptr, nullptr).Err);
  ASSERT_FALSE(client.Do(bytes, nullptr, nullptr).Err);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Body, "plain text");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].Header("Accept"), "application/json");
  EXPECT_EQ(requests[1].Method, "PUT");
  EXPECT_EQ(requests[1].Body, "{}");
  EXPECT_EQ(requests[1].Header("Content-Type"), "text/own");
}

TEST_F(ClientTest, FormFieldsWinOverABodyValue) {
  auto request = PostRequest(server.URL("/identity/token"));
  // One form field is enough to keep the JSON value off the wire, and the content type follows the
  // form.
  request.Body(nlohmann::ordered_json{{"ignored", true}}).Field("grant_type", "refresh_token");
  ASSERT_FALSE(client.Do(request, nullptr, nullptr).Err);
  EXPECT_EQ(server.LastRequest().Body, "grant_type=refresh_token");
  EXPECT_EQ(server.LastRequest().Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(ClientTest, DefaultHeaderFillsOnlyMissingFields) {
  client.DefaultHeader.Add("X-Team", "a");
  // Two values under one key must both be copied, in this order. User-Agent is present on the
  // request, so its default is dropped and not appended as a second value.
  client.DefaultHeader.Add("X-Team", "b");
  client.DefaultHeader.Add("User-Agent", "default");
  auto request = GetRequest(server.URL("/"));
  request.Set("User-Agent", "own");
  ASSERT_FALSE(client.Do(request, nullptr, nullptr).Err);
  EXPECT_EQ(server.LastRequest().HeaderValues("X-Team"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(server.LastRequest().HeaderValues("User-Agent"), (std::vector<std::string>{"own"}));
}

TEST_F(ClientTest, DecodesASuccessBody) {
  // The word after the closing brace does no harm: only the first JSON value is decoded.
  server.Enqueue(Reply::Json(200, R"({"access_token":"abc","expires_in":3600} trailing)"));
  Token token;
  auto request = PostRequest(server.URL("/token"));
  auto res = client.Do(request, ResponseValue::Json(token), nullptr);
  ASSERT_FALSE(res.Err) << res.Err.text();
  EXPECT_EQ(token.access_token, "abc");
  EXPECT_EQ(token.expires_in, 3600);
  // An ASSERT, because the next line dereferences the response.
  ASSERT_TRUE(res.Response);
  EXPECT_EQ(res.Response->StatusCode, 200);

  server.Enqueue(Reply::Json(200, R"({"access_token":1})"));
  EXPECT_TRUE(client.Do(request, ResponseValue::Json(token), nullptr).Err);

  // A sink takes the body undecoded, so text that is not JSON is no error here.
  server.Enqueue(Reply::Json(200, "raw bytes"));
  std::string sink;
  EXPECT_FALSE(client.Do(request, ResponseValue::Sink(sink), nullptr).Err);
  EXPECT_EQ(sink, "raw bytes");
}

TEST_F(ClientTest, NoContentWithAndWithoutAResponseValue) {
  nlohmann::json value;
  // A 204 leaves nothing to decode. Asking for a value makes that an error, so the caller cannot
  // take an untouched value for a decoded one; the same reply without a value is a success.
  server.Enqueue(Reply::Empty(204));
  auto request = DeleteRequest(server.URL("/x"));
  auto with_value = client.Do(request, ResponseValue::Json(value), nullptr);
  EXPECT_TRUE(with_value.Err.is<EmptyResponseBodyError>());
  EXPECT_EQ(with_value.Err.text(), "empty response body");
  EXPECT_EQ(with_value.Err.detail(), ErrEmptyResponseBody().detail());

  server.Enqueue(Reply::Empty(204));
  auto without_value = client.Do(request, nullptr, nullptr);
  EXPECT_FALSE(without_value.Err);
  EXPECT_EQ(without_value.Response->StatusCode, 204);
}

TEST_F(ClientTest, ErrorStatuses) {
  auto request = GetRequest(server.URL("/x"));
  nlohmann::json error_body;

  // A body that is not JSON gives ErrorResponse even when an error value was offered.
  server.Enqueue(Reply{500, {}, "<html>oops</html>", "text/html"});
  auto not_json = client.Do(request, nullptr, ResponseValue::Json(error_body));
  ASSERT_TRUE(not_json.Err.is<ErrorResponse>());
  EXPECT_EQ(not_json.Err.text(), "Error response from server. Status code: 500; message: <html>oops</html>");
  EXPECT_EQ(not_json.Response->StatusCode, 500);

  // A JSON body without an error value: the message is the body exactly.
  server.Enqueue(Reply::Json(400, R"({"errors": [1]})"));
  auto no_err_v = client.Do(request, nullptr, nullptr);
  ASSERT_TRUE(no_err_v.Err.is<ErrorResponse>());
  EXPECT_EQ(no_err_v.Err.as<ErrorResponse>()->StatusCode, 400);
  EXPECT_EQ(no_err_v.Err.as<ErrorResponse>()->Message, R"({"errors": [1]})");

  // Decoded into the error value: no error, the caller looks at the status.
  server.Enqueue(Reply::Json(400, R"({"error":"invalid_grant"})"));
  auto decoded = client.Do(request, nullptr, ResponseValue::Json(error_body));
  EXPECT_FALSE(decoded.Err);
  EXPECT_EQ(decoded.Response->StatusCode, 400);
  EXPECT_EQ(error_body["error"], "invalid_grant");

  // An empty error body is never decoded.
  server.Enqueue(Reply::Empty(404));
  auto empty = client.Do(request, nullptr, ResponseValue::Json(error_body));
  EXPECT_EQ(empty.Err.text(), "Error response from server. Status code: 404; message: ");
}

TEST_F(ClientTest, BuildAndTransportErrorsComeBackWithoutResponse) {
  // The port x is not a number, so the request fails while it is built and there is no response to
  // return.
  auto bad = GetRequest("http://h:x/");
  bad.Query("a", "b");
  auto built = client.Do(bad, nullptr, nullptr);
  EXPECT_FALSE(built.Response);
  EXPECT_EQ(built.Err.text(), R"(parse "http://h:x/": invalid port ":x" after host)");

  // Read while the server is running. Once it has stopped, nothing listens on that port and the
  // connection is refused.
  const int port = server.Port();
  server.Stop();
  auto request = GetRequest("http://127.0.0.1:" + std::to_string(port) + "/gone");
  auto refused = client.Do(request, nullptr, nullptr);
  EXPECT_FALSE(refused.Response);
  ASSERT_TRUE(refused.Err.is<URLError>());
  EXPECT_EQ(refused.Err.as<URLError>()->Kind(), TransportErrorKind::kDial);
}

TEST_F(ClientTest, ContextEndsTheExchange) {
  // The reply is held back for 600 ms and the context ends after 50 ms, so the deadline passes
  // first.
  server.Enqueue(Reply{200, {}, "{}", "application/json", false, std::chrono::milliseconds(600)});
  auto request = GetRequest(server.URL("/slow"));
  auto res =
      client.DoWithContext(Context::Background().WithTimeout(std::chrono::milliseconds(50)), request, nullptr, nullptr);
  EXPECT_EQ(res.Err.text(), "context deadline exceeded");

  const auto cancelled = Context::Background().WithCancel();
  // Cancelled before the call, so the outcome does not hang on timing. Unlike the deadline error,
  // this one carries the method and the URL in front.
  cancelled.Cancel();
  auto none = client.DoWithContext(cancelled, request, nullptr, nullptr);
  EXPECT_EQ(none.Err.text(), "Get \"" + server.URL("/slow") + "\": context canceled");
}

}  // namespace
}  // namespace vg::kit::rest
