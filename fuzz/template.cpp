// The template engines. The first byte picks the case ('0' + index into kCases):
//   message: the input is a message with {{.Name}} placeholders, rendered from fixed data; a text
//   without "{{" renders as itself;
//   help template: the input is a help template, parsed and run on the plug-in's application and
//   each of its commands;
//   help page: the input gives a command's texts (name, usage, description, flag names and their
//   descriptions, split at NUL bytes), shown through the plug-in's own help pages in one of its
//   locales (the byte after the first).
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support.hpp"
#include "cli/app.hpp"
#include "cli/help.hpp"
#include "cli/template.hpp"
#include "plugin/commands/help.hpp"
#include "plugin/i18n/init.hpp"
#include "plugin/metadata/catalogue.hpp"
#include "util/template.hpp"

namespace {

using namespace vg;
using fuzz::Check;

void Message(std::string_view text) {
  static const util::TemplateData data{{"Name", "gw-1"}, {"Error", "refused"}, {"Path", "/tmp/x"}, {"Count", "3"}};
  auto out = util::RenderTemplate("message", text, data);
  if (!out) {
    (void)out.error().text();
    return;
  }
  if (text.find("{{") == std::string_view::npos) Check(*out == text, "a text without actions changed", text, *out);
}

const cli::App& PluginApp() {
  static const cli::App app = [] {
    cli::App a;
    a.Name = "${COMMAND_NAME} vg";
    a.Usage = "Manage Velora Gateway service";
    a.Commands = plugin::metadata::GetCLICommands();
    return a;
  }();
  return app;
}

void HelpTemplate(std::string_view text) {
  auto parsed = cli::Template::Parse("help", text);
  if (!parsed) {
    (void)parsed.error().as<cli::TemplateError>()->Describe();
    return;
  }
  static const std::vector<cli::TemplateValue> values = [] {
    std::vector<cli::TemplateValue> v{cli::AppValue(PluginApp())};
    for (const auto& command : PluginApp().Commands) v.push_back(cli::CommandValue(command));
    return v;
  }();
  std::size_t written = 0;
  for (const auto& value : values) {
    if (auto err = parsed->Execute([&written](std::string_view piece) { written += piece.size(); }, value)) {
      (void)err.text();
    }
  }
}

// Pieces of `bytes` split at NUL; missing pieces are empty.
std::vector<std::string> Pieces(std::string_view bytes, std::size_t count) {
  std::vector<std::string> out;
  while (out.size() + 1 < count) {
    const auto end = bytes.find('\0');
    if (end == std::string_view::npos) break;
    out.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  out.emplace_back(bytes);
  out.resize(count);
  return out;
}

// The plug-in's two help pages in one locale, as texts and parsed.
struct Pages {
  std::string command, app;
  cli::Template command_parsed, app_parsed;
};

const Pages& PagesIn(std::size_t locale) {
  static std::vector<std::unique_ptr<Pages>> cache(plugin::i18n::SUPPORTED_LOCALES.size());
  if (!cache[locale]) {
    auto t = plugin::i18n::initWithLocale(std::string(plugin::i18n::SUPPORTED_LOCALES[locale]));
    Check(t.ok(), "a locale of the build does not load", plugin::i18n::SUPPORTED_LOCALES[locale]);
    plugin::i18n::SetT(*t);
    const std::string command = plugin::commands::HelpTemplate();
    const std::string app = plugin::commands::SubcommandHelpTemplate();
    auto command_parsed = cli::Template::Parse("help", command);
    auto app_parsed = cli::Template::Parse("help", app);
    Check(command_parsed.ok() && app_parsed.ok(), "a help page of the plug-in does not parse", command, app);
    cache[locale] = std::make_unique<Pages>(Pages{command, app, *command_parsed, *app_parsed});
  }
  return *cache[locale];
}

void HelpPage(std::string_view bytes) {
  if (bytes.empty()) return;
  const Pages& pages = PagesIn(static_cast<unsigned char>(bytes[0]) % plugin::i18n::SUPPORTED_LOCALES.size());
  const auto p = Pieces(bytes.substr(1), 6);
  cli::Command command{.Name = p[0], .Aliases = {p[1]}, .Usage = p[2], .Description = p[3]};
  command.Flags = {cli::Flag{cli::FlagKind::Value, p[4], p[5]}, cli::Flag{cli::FlagKind::Bool, "force, f", p[5]}};
  cli::App app{.Name = "${COMMAND_NAME} vg", .Usage = p[3], .Commands = {command, PluginApp().Commands.front()}};
  const cli::TemplateValue command_value = cli::CommandValue(command);
  const cli::TemplateValue app_value = cli::AppValue(app);
  for (const auto& [parsed, value] :
       {std::pair{&pages.command_parsed, &command_value}, std::pair{&pages.app_parsed, &app_value}}) {
    auto err = parsed->Execute([](std::string_view) {}, *value);
    Check(!err, "a help page of the plug-in fails on a command's texts", err ? err.text() : "");
  }
  std::ostringstream out;
  Check(!cli::PrintHelp(out, pages.command, command_value), "printing a command's help failed");
}

using Case = void (*)(std::string_view);
constexpr Case kCases[] = {Message, HelpTemplate, HelpPage};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kCases, data, size);
  return 0;
}
