#include "util/url.hpp"

#include <gtest/gtest.h>

namespace vg::util {
namespace {

TEST(URL, ParsesAndWritesBackUnchanged) {
  const char* urls[] = {
      "https://gw.example.com/v1/velora_gateways?version=2020-03-31&limit=50",
      "http://127.0.0.1:8080/a%2Fb/c?x=%20y#frag",
      "https://user:pa%40ss@host.example/p",
      "https://[::1]:443/v1",
      "https://host/with%20space/and+plus",
      "https://host?",
      "mailto:someone@example.com",
      "/relative/path?q=1",
      "",
  };
  for (const char* text : urls) {
    auto url = ParseURL(text);
    ASSERT_TRUE(url.ok()) << text << ": " << url.error().text();
    EXPECT_EQ(url->String(), text);
  }
}

// A path that begins with two slashes and has no host must not come back with one.
TEST(URL, PathWithTwoLeadingSlashesStaysAPath) {
  URL url;
  url.Path = "//evil.example/x";
  EXPECT_EQ(url.String(), "/%2Fevil.example/x");
  auto back = ParseURL(url.String());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->Host, "");
  EXPECT_EQ(back->Path, "//evil.example/x");
  EXPECT_EQ(back->String(), url.String());
}

TEST(URL, Parts) {
  auto url = ParseURL("https://u@host.example:8443/a%20b/c?x=1&y=2#top");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->Scheme, "https");
  EXPECT_EQ(url->Host, "host.example:8443");
  EXPECT_EQ(url->Hostname(), "host.example");
  EXPECT_EQ(url->Port(), "8443");
  EXPECT_EQ(url->Path, "/a b/c");
  EXPECT_EQ(url->RequestURI(), "/a%20b/c?x=1&y=2");
  EXPECT_EQ(url->Fragment, "top");
  EXPECT_EQ(url->UserInfo, "u");
  EXPECT_EQ(ParseURL("http://h")->RequestURI(), "/");
  EXPECT_EQ(ParseURL("http://[::1]:80/")->Hostname(), "::1");
}

TEST(URL, ParseErrorsNameTheURL) {
  const struct {
    const char* in;
    const char* error;
  } cases[] = {
      {"http://host:port/", R"(parse "http://host:port/": invalid port ":port" after host)"},
      {"://x", R"(parse "://x": missing protocol scheme)"},
      {"http://a b/", R"(parse "http://a b/": invalid character " " in host name)"},
      {"http://h/%zz", R"(parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://h/\n", "parse \"http://h/\n\": invalid control character in URL"},
      {"a:b/c:d", nullptr},  // a scheme "a" with an opaque part
  };
  for (const auto& c : cases) {
    auto url = ParseURL(c.in);
    if (c.error) {
      ASSERT_FALSE(url.ok()) << c.in;
      EXPECT_EQ(url.error().text(), c.error);
    } else {
      EXPECT_TRUE(url.ok()) << c.in;
    }
  }
}

TEST(Query, EncodesSortedWithFormRules) {
  Values values;
  values["version"] = {"2020-03-31"};
  values["start"] = {"a b&c=d/é"};
  values["limit"] = {"50"};
  values["z"] = {"2", "1"};
  EXPECT_EQ(EncodeQuery(values), "limit=50&start=a+b%26c%3Dd%2F%C3%A9&version=2020-03-31&z=2&z=1");
  EXPECT_EQ(EncodeQuery({}), "");
}

TEST(Query, ParsesAndSkipsBadPairs) {
  Error err;
  auto values = ParseQuery("a=1&b=x+y%21&a=2&bad=%zz&&c&d;e=1", &err);
  EXPECT_EQ(values["a"], (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(values["b"], (std::vector<std::string>{"x y!"}));
  EXPECT_EQ(values["c"], (std::vector<std::string>{""}));
  EXPECT_EQ(values.count("bad"), 0u);
  EXPECT_EQ(values.count("d"), 0u);
  EXPECT_EQ(err.text(), R"(invalid URL escape "%zz")");
}

TEST(Escape, PathAndQuery) {
  EXPECT_EQ(PathEscape("a b/c?d"), "a%20b%2Fc%3Fd");
  EXPECT_EQ(QueryEscape("a b/c?d"), "a+b%2Fc%3Fd");
  EXPECT_EQ(*PathUnescape("a%20b+c"), "a b+c");
  EXPECT_EQ(*QueryUnescape("a%20b+c"), "a b c");
  EXPECT_FALSE(QueryUnescape("%4").ok());
}

TEST(CleanPath, Lexical) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"/a//b/./c/", "/a/b/c"},
      {"/velora_gateways/{id}", "/velora_gateways/{id}"},
      {"/../a/../../b", "/b"},
      {"/", "/"},
      {"", "."},
      {"a/../..", ".."},
      {"//", "/"},
      {"/a/b/..", "/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.out) << c.in;
}

TEST(URL, ResolveReference) {
  auto base = ParseURL("https://host.example/v1/a/b?q=1");
  ASSERT_TRUE(base.ok());
  const struct {
    const char* ref;
    const char* out;
  } cases[] = {
      {"c", "https://host.example/v1/a/c"},
      {"/x?y=2", "https://host.example/x?y=2"},
      {"../c", "https://host.example/v1/c"},
      {"//other.example/p", "https://other.example/p"},
      {"http://third.example", "http://third.example"},
      {"?z=3", "https://host.example/v1/a/b?z=3"},
  };
  for (const auto& c : cases) {
    auto ref = ParseURL(c.ref);
    ASSERT_TRUE(ref.ok());
    EXPECT_EQ(base->ResolveReference(*ref).String(), c.out) << c.ref;
  }
}

}  // namespace
}  // namespace vg::util
