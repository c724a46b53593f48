#include "util/template.hpp"

#include <gtest/gtest.h>

namespace vg::util {
namespace {

TEST(RenderTemplate, FillsPlaceholdersFromData) {
  const TemplateData data{{"GatewayID", "gw-1"}, {"Username", "ann"}, {"Braces", "{{.Username}}"}};
  const struct {
    std::string text;
    std::string out;
  } cases[] = {
      {"no placeholders", "no placeholders"},
      {"Gateway {{.GatewayID}} by {{.Username}}.", "Gateway gw-1 by ann."},
      {"{{ .GatewayID }}{{.GatewayID}}", "gw-1gw-1"},
      {"missing {{.AccountName}}", "missing <no value>"},
      // Values are text, never read as a template again.
      {"{{.Braces}}", "{{.Username}}"},
      {"lone } and { stay", "lone } and { stay"},
      {"Geben Sie '{{.GatewayID}}' ein – ÄÖÜ 日本", "Geben Sie 'gw-1' ein – ÄÖÜ 日本"},
  };
  for (const auto& c : cases) {
    auto r = RenderTemplate("t", c.text, data);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().text();
    EXPECT_EQ(*r, c.out) << c.text;
  }
}

TEST(RenderTemplate, RejectsWhatItCannotRender) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"open {{.Name", "template: msg:1: unclosed action"},
      {"line\ntwo {{Name}}", "template: msg:2: unsupported action \"Name\""},
      {"{{.}}", "template: msg:1: unsupported action \".\""},
      {"{{if .X}}", "template: msg:1: unsupported action \"if .X\""},
      {"{{.A.B}}", "template: msg:1: unsupported action \".A.B\""},
  };
  for (const auto& c : cases) {
    auto r = RenderTemplate("msg", c.text, {});
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().text(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace vg::util
