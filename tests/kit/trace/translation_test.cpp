// The trace's texts come from the kit's translation function. Until a catalogue is loaded it
// gives each id back; this program installs one that also fills the {{.Name}} placeholders,
// as the English catalogue does.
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

std::string Fill(std::string_view id, const i18n::TemplateData& data) {
  std::string text(id);
  for (const auto& [name, value] : data) {
    const std::string placeholder = "{{." + name + "}}";
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

class FillingTranslation : public ::testing::Environment {
 public:
  void SetUp() override { i18n::SetT(Fill); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FillingTranslation);

TEST(Translation, TraceTextsAreTranslated) {
  const std::map<std::string, std::string, std::less<>> german = {
      {"REQUEST:", "ANFRAGE:"}, {"RESPONSE:", "ANTWORT:"}, {"Elapsed:", "Dauer:"}};
  i18n::SetT([&](std::string_view id, const i18n::TemplateData& data) {
    const auto it = german.find(id);
    return it == german.end() ? Fill(id, data) : it->second;
  });
  std::ostringstream out;
  auto previous = SetLogger(std::make_shared<StreamLogger>(out));
  test::ScopedEnv noProxy({{"HTTP_PROXY", std::nullopt}, {"http_proxy", std::nullopt}});
  test::HttpServer server;
  auto request = rest::GetRequest(server.URL("/")).Build();
  ASSERT_TRUE(request.ok());
  EXPECT_TRUE(rest::HttpClient(NewTraceLoggingTransport(rest::NewTransport())).Do(*request).ok());
  SetLogger(previous);
  i18n::SetT(Fill);
  EXPECT_NE(out.str().find("\nANFRAGE: ["), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\nANTWORT: ["), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("] Dauer: "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace vg::kit::trace
