// The trace's texts come from the kit's translation function.
#include <gtest/gtest.h>

#include <sstream>

#include "kit/i18n/translate.hpp"
#include "kit/rest/http_client.hpp"
#include "kit/rest/request.hpp"
#include "kit/trace/printer.hpp"
#include "kit/trace/trace_transport.hpp"
#include "support/http_server.hpp"

namespace vg::kit::trace {
namespace {

TEST(Translation, TraceTextsAreTranslated) {
  // The transparent std::less<> lets find take the string_view id without building a std::string.
  const std::map<std::string, std::string, std::less<>> german = {
      {"REQUEST:", "ANFRAGE:"}, {"RESPONSE:", "ANTWORT:"}, {"Elapsed:", "Dauer:"}};
  // The function holds german by reference, so it must be reset before the map goes out of scope.
  // An id missing from the map comes back as itself.
  i18n::SetT([&](std::string_view id, const i18n::TemplateData&) {
    const auto it = german.find(id);
    return it == german.end() ? std::string(id) : it->second;
  });
  std::ostringstream out;
  // The logger writes into out, so the previous one is put back while out still exists.
  auto previous = SetLogger(std::make_shared<StreamLogger>(out));
  // A proxy set in the environment must not come between the client and the local server.
  test::ScopedEnv no_proxy({{"HTTP_PROXY", std::nullopt}, {"http_proxy", std::nullopt}});
  test::HttpServer server;
  auto request = rest::GetRequest(server.URL("/")).Build();
  ASSERT_TRUE(request.ok());
  EXPECT_TRUE(rest::HttpClient(NewTraceLoggingTransport(rest::NewTransport())).Do(*request).ok());
  SetLogger(previous);
  i18n::ResetForTesting();
  EXPECT_NE(out.str().find("\nANFRAGE: ["), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\nANTWORT: ["), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("] Dauer: "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace vg::kit::trace
