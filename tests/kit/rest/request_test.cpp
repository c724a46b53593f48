/*
 * Checks what Build makes of a request, its URL, header fields and body, without opening a
 * connection. The tests chain setters, build through MustBuild, or through Build itself where a
 * failure is expected, and compare the result byte for byte. Mistakes in the URL, the method or
 * the body value surface as an error returned by Build, so the setters can be chained without
 * checks in between. Several tests build one request twice, because a build must leave it fit for
 * another send.
 */
#include "kit/rest/request.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vg::kit::rest {
namespace {

struct Item {
  std::string name;
  int size = 0;
};
// The nested braces form an object of two pairs. ordered_json keeps them as inserted, so name
// comes before size in the expected text.
void to_json(nlohmann::ordered_json& j, const Item& item) { j = {{"name", item.name}, {"size", item.size}}; }

struct Unencodable {};
// Throws on every conversion, to show that the exception is caught and its text ends up in the
// build error.
void to_json(nlohmann::ordered_json&, const Unencodable&) { throw std::runtime_error("cannot encode"); }

// A failed build is recorded without ending the test, and an empty HttpRequest lets the caller
// carry on. The request is taken by reference, so it can be changed and built again.
HttpRequest MustBuild(Request& request) {
  auto built = request.Build();
  EXPECT_TRUE(built.ok()) << built.error().text();
  return built.ok() ? std::move(*built) : HttpRequest();
}

TEST(Request, URLWithoutQueryParametersIsKeptByteForByte) {
  // Sorting would move a in front of b, and encoding again could alter %7e or the bare c. With no
  // query parameter added, none of that may happen.
  const std::string url = "https://h.example/v1/x?b=2&a=%7e&c";
  auto request = GetRequest(url);
  EXPECT_EQ(MustBuild(request).URL.String(), url);
}

TEST(Request, QueryIsMergedSortedAndFormEncoded) {
  auto request = GetRequest("https://h.example/v1/gws?version=2019-01-01");
  request.Query("version", "2020-03-31").Query("start", "a b&c").Query("limit", "50");
  // This changes the stored values directly and lands behind the 50. Only keys are sorted: limit
  // stays 50, 10, and the version from the URL precedes the added one.
  request.QueryParams()["limit"].push_back("10");
  EXPECT_EQ(MustBuild(request).URL.String(),
            "https://h.example/v1/gws?limit=50&limit=10&start=a+b%26c&version=2019-01-01&version=2020-03-31");
}

TEST(Request, HeaderKeysAreCanonical) {
  auto request = GetRequest("http://h/");
  // Set replaces and Add appends, both under the canonical key, so spellings that differ in case
  // meet in one entry.
  request.Set("authorization", "one").Set("Authorization", "two").Add("x-auth-TOKEN", "a").Add("X-Auth-Token", "b");
  // A space is not allowed in a field name, and such a key is stored as it is.
  request.Add("accept language", "kept as written");
  const auto built = MustBuild(request);
  EXPECT_EQ(built.Header.Values("Authorization"), (std::vector<std::string>{"two"}));
  EXPECT_EQ(built.Header.Values("X-Auth-Token"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(built.Header.Has("accept language"));
  EXPECT_EQ(CanonicalHeaderKey("content-type"), "Content-Type");
  EXPECT_EQ(CanonicalHeaderKey("WWW-AUTHENTICATE"), "Www-Authenticate");
}

TEST(Request, CustomBodies) {
  const struct {
    const char* what;
    std::function<void(Request&)> set;
    std::string body;
  } cases[] = {
      {"none", [](Request&) {}, ""},
      {"text", [](Request& r) { r.Body("{\"not\": \"quoted\"}"); }, "{\"not\": \"quoted\"}"},
      {"bytes",
       [](Request& r) {
         // The zero byte must survive. The expected string is given its length of 3, since a bare
         // literal would end after the a.
         r.Body(Bytes{'a', 0, 'b'});
       },
       std::string("a\0b", 3)},
      {"json value",
       [](Request& r) {
         r.Body(nlohmann::ordered_json{{"z", 1}, {"a", "<&>"}});
       },
       R"({"z":1,"a":"\u003c\u0026\u003e"})"},
      {"model",
       [](Request& r) {
         r.Body(Item{"gw", 3});
       },
       R"({"name":"gw","size":3})"},
  };
  for (const auto& c : cases) {
    auto request = PostRequest("http://h/");
    c.set(request);
    const auto built = MustBuild(request);
    EXPECT_EQ(built.Body.Data(), c.body) << c.what;
    // No body at all has the known length 0, unlike a stream, whose length is -1.
    EXPECT_EQ(built.Body.Length(), static_cast<std::int64_t>(c.body.size())) << c.what;
    // The client, not the builder, supplies the JSON content type.
    EXPECT_FALSE(built.Header.Has("Content-Type")) << c.what;
  }
}

TEST(Request, StreamBodyHasNoKnownLength) {
  auto stream = std::make_shared<std::istringstream>("streamed");
  auto request = PostRequest("http://h/");
  request.Body(stream);
  auto built = MustBuild(request);
  EXPECT_EQ(built.Body.Length(), -1);
  // The stream is not held in a buffer. Reading it through Data() must not turn the unknown length
  // into a known one, so the length is checked on both sides of the read.
  ASSERT_FALSE(built.Body.Buffer());
  EXPECT_EQ(built.Body.Data(), "streamed");
  EXPECT_EQ(built.Body.Length(), -1);
}

TEST(Request, UnencodableValueFails) {
  auto request = PostRequest("http://h/");
  request.Body(Unencodable{});
  auto built = request.Build();
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().text(), "Invalid JSON request: cannot encode");
}

TEST(Request, FormFieldsWinOverABodyValue) {
  auto request = PostRequest("http://h/token");
  request.Body(Item{"ignored", 1}).Field("grant_type", "refresh_token").Field("refresh_token", "a b+c");
  // The second round would show a Content-Type that piles up or a form that is used up by the
  // first build. In the value, the space becomes + and the plus itself %2B.
  for (int send = 0; send < 2; ++send) {
    const auto built = MustBuild(request);
    EXPECT_EQ(built.Body.Data(), "grant_type=refresh_token&refresh_token=a+b%2Bc");
    EXPECT_EQ(built.Header.Values("Content-Type"), (std::vector<std::string>{"application/x-www-form-urlencoded"}));
  }
}

TEST(Request, ReusableForASecondSend) {
  auto request = PostRequest("https://h/v1/x");
  request.Query("version", "1").Body(Item{"gw", 2}).Set("Authorization", "Bearer old");
  const auto first = MustBuild(request);
  // Only this field may differ between the builds; version must not be added to the URL a second
  // time.
  request.Set("Authorization", "Bearer new");
  const auto second = MustBuild(request);
  EXPECT_EQ(first.Body.Data(), second.Body.Data());
  EXPECT_EQ(first.URL.String(), second.URL.String());
  EXPECT_EQ(second.Header.Get("Authorization"), "Bearer new");
}

TEST(Request, MultipartBody) {
  auto request = PostRequest("http://h/upload");
  // Expected output puts doc first although it is added second, and the plain field after both
  // files. Quotes and backslashes in names get a backslash in front, and the empty content type
  // becomes application/octet-stream.
  request.File("up\"load", rest::File{"a\\b\".txt", std::make_shared<std::istringstream>("file bytes"), ""});
  request.File("doc", rest::File{"d.json", std::make_shared<std::istringstream>("{}"), "application/json"});
  request.Field("note", "hello");
  const auto built = MustBuild(request);
  const std::string type = built.Header.Get("Content-Type");
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  // The boundary differs from build to build, so the expected body is put together around the one
  // found in the header.
  const std::string boundary = type.substr(type.find('=') + 1);
  EXPECT_EQ(boundary.size(), 60u);
  const std::string expected = "--" + boundary + "\r\n" +
                               "Content-Disposition: form-data; name=\"doc\"; filename=\"d.json\"\r\n"
                               "Content-Type: application/json\r\n\r\n{}\r\n--" +
                               boundary + "\r\n" +
                               "Content-Disposition: form-data; name=\"up\\\"load\"; filename=\"a\\\\b\\\".txt\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\nfile bytes\r\n--" +
                               boundary + "\r\n" + "Content-Disposition: form-data; name=\"note\"\r\n\r\nhello\r\n--" +
                               boundary + "--\r\n";
  EXPECT_EQ(built.Body.Data(), expected);
  // A fresh boundary for each build.
  EXPECT_NE(MustBuild(request).Header.Get("Content-Type"), type);
}

TEST(Request, BuildErrors) {
  auto bad_url = GetRequest("http://h:x/");
  bad_url.Query("a", "b");
  EXPECT_EQ(bad_url.Build().error().text(), R"(parse "http://h:x/": invalid port ":x" after host)");

  auto bad_method = NewRequest("http://h/");
  // The space makes the method invalid, which is an error; a method never set is none and becomes
  // GET.
  bad_method.Method("GE T");
  EXPECT_EQ(bad_method.Build().error().text(), R"(invalid method "GE T")");

  auto no_method = NewRequest("http://h/");
  EXPECT_EQ(MustBuild(no_method).Method, "GET");
}

}  // namespace
}  // namespace vg::kit::rest
