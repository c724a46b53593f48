/*
 * Renders small templates against a fixed record and compares the text or the error, then goes
 * through PrintHelp, which adds column alignment and the process-wide help settings. Parse errors
 * surface before there is any output; execution errors come after the text in front of the failing
 * action has been emitted. Both kinds of message carry the template's name and a line number
 * counted from 1. The PrintHelp tests share a fixture that captures both streams and puts the
 * settings back afterwards.
 */
#include "cli/template.hpp"

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "cli/exit_error.hpp"
#include "cli/help.hpp"
#include "cli/run_support.hpp"

namespace vg::cli {
namespace {

// Inner has no text of its own and prints as its field values in braces, {T}. Flag carries a text,
// so {{.Flag}} prints that while {{.Flag.Name}} still reaches the field.
TemplateValue Data() {
  return TemplateValue::MakeRecord(
      "test.Data", {
                       {"Name", "app"},
                       {"Empty", ""},
                       {"Words", TemplateValue::MakeTexts({"a", "b", "c"})},
                       {"None", TemplateValue::MakeList({})},
                       {"Inner", TemplateValue::MakeRecord("test.Inner", {{"Title", "T"}})},
                       {"Flag", TemplateValue::MakeRecord("test.Flag", {{"Name", "f"}}, std::string("--f\tdoes f"))},
                   });
}

struct Rendered {
  std::string out;
  util::Error err;
};

Rendered Render(std::string_view text) {
  auto t = Template::Parse("help", text);
  // Text that doesn't parse yields an error with empty output; a failed Execute keeps in out
  // whatever it had passed to the callback.
  if (!t) return {"", t.error()};
  Rendered r;
  r.err = t->Execute([&](std::string_view s) { r.out += s; }, Data());
  return r;
}

TEST(Template, RendersTheActionsHelpPagesUse) {
  // The expected é is cut off from AA by splitting the literal, since a C++ hex escape would
  // otherwise take the A's as further digits. In the last row the trim marks remove the blanks and
  // the newline around the action, leaving a, app and b.
  const std::pair<const char*, const char*> cases[] = {
      {"plain text\n", "plain text\n"},
      {"{{.Name}} - {{ .Inner.Title }}", "app - T"},
      {"{{with .Words}}{{range .}}, {{.}}{{end}}{{end}}", ", a, b, c"},
      {"[{{with .None}}x{{else}}none{{end}}][{{with .Empty}}x{{end}}]", "[none][]"},
      {"{{with .Inner}}{{.Title}}{{end}}", "T"},
      {"{{if .Words}}yes{{end}}{{if .None}}no{{else if .Name}}name{{end}}", "yesname"},
      {"{{range .None}}x{{else}}empty{{end}}", "empty"},
      {"{{ \"\\t\" }}|{{\"q\\\"\\u00e9\\x41\\101\"}}|{{`raw\\n`}}",
       "\t|q\"\xC3\xA9"
       "AA|raw\\n"},
      {"{{ \"}}\" }}", "}}"},
      {"{{join .Words \", \"}}", "a, b, c"},
      {"{{.Flag}} {{.Flag.Name}}", "--f\tdoes f f"},
      {"{{.Words}} {{.Inner}}", "[a b c] {T}"},
      {"a  {{- .Name -}}  \n b{{/* a comment */}}", "aappb"},
  };
  for (const auto& [text, expected] : cases) {
    auto r = Render(text);
    EXPECT_FALSE(r.err) << text << ": " << r.err.text();
    EXPECT_EQ(r.out, expected) << text;
  }
}

TEST(Template, RejectsWhatItCannotParse) {
  const std::pair<const char*, const char*> cases[] = {
      {"a\n{{.Name", "template: help:2: unclosed action"},
      {"{{if .Name}}x", "template: help:1: unexpected EOF"},
      {"x{{end}}", "template: help:1: unexpected {{end}}"},
      {"{{lower .Name}}", "template: help:1: function \"lower\" not defined"},
      {"{{.Name .Empty}}", "template: help:1: can't give argument to non-function .Name"},
      {"{{}}", "template: help:1: missing value for command"},
      {"{{\"open}}", "template: help:1: unclosed action"},
      {"{{with .A}}{{else}}{{else}}{{end}}", "template: help:1: expected end; found {{else}}"},
  };
  for (const auto& [text, message] : cases) {
    auto r = Render(text);
    EXPECT_TRUE(r.err.is<TemplateError>()) << text;
    EXPECT_EQ(r.err.text(), message) << text;
  }
}

TEST(Template, ExecutionErrorStopsTheOutputThere) {
  auto r = Render("before {{.Nope}} after");
  EXPECT_EQ(r.out, "before ");
  EXPECT_EQ(r.err.text(),
            "template: help:1: executing \"help\" at <.Nope>: can't evaluate field Nope in type test.Data");
  EXPECT_EQ(Render("{{range .Name}}x{{end}}").err.text(),
            "template: help:1: executing \"help\" at <range .Name>: range can't iterate over app");
  EXPECT_EQ(Render("{{.Name.X}}").err.text(),
            "template: help:1: executing \"help\" at <.Name.X>: can't evaluate field X in type string");
}

class PrintHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHelp(DefaultHelpSettings());
    HelpSettings settings = CurrentHelp();
    settings.ErrWriter = &errOut;
    SetHelp(settings);
  }
  void TearDown() override { unsetenv("CLI_TEMPLATE_ERROR_DEBUG"); }

  // Built before SetUp replaces the settings, so it saves the ones in force before the test.
  test::HelpSettingsGuard guard;
  std::ostringstream out, errOut;
};

TEST_F(PrintHelpTest, AlignsTabbedCellsOfTheRenderedText) {
  // The widest first cell, long-name with its two leading blanks, is 11 characters; two more make
  // a column of 13, so the short row gets ten blanks after a.
  auto data = TemplateValue::MakeRecord("x", {{"Rows", TemplateValue::MakeTexts({"a\tone", "long-name\ttwo"})}});
  EXPECT_FALSE(PrintHelp(out, "{{range .Rows}}  {{.}}\n{{end}}end", data));
  EXPECT_EQ(out.str(), "  a          one\n  long-name  two\nend");
}

TEST_F(PrintHelpTest, RenderFailureIsReportedOnlyWhenAskedFor) {
  const std::string templ = "head\ncell\t{{.Nope}}";
  auto data = TemplateValue::MakeRecord("cli.App", {});
  EXPECT_FALSE(PrintHelp(out, templ, data));
  EXPECT_EQ(out.str(), "head\n");  // the held-back line is dropped with the failure
  EXPECT_EQ(errOut.str(), "");

  // The first call leaves errOut empty, so the text found there after this switch comes from the
  // second call alone. PrintHelp returns no error in either case.
  setenv("CLI_TEMPLATE_ERROR_DEBUG", "1", 1);
  EXPECT_FALSE(PrintHelp(out, templ, data));
  EXPECT_EQ(errOut.str(),
            "CLI TEMPLATE ERROR: cli.TemplateError{Name:\"help\", Message:\"template: help:2: executing \\\"help\\\" "
            "at <.Nope>: can't evaluate field Nope in type cli.App\"}\n");
}

TEST_F(PrintHelpTest, TemplateThatDoesNotParseEndsTheRun) {
  auto err = PrintHelp(out, "{{if .X}}", TemplateValue());
  EXPECT_EQ(ExitStatusOf(err), 1);
  EXPECT_EQ(err.text(), "template: help:1: unexpected EOF");
}

}  // namespace
}  // namespace vg::cli
