// The progress line a command says before it calls the service: "... under account A as user
// U..." with the session's account name and user e-mail coloured as entity names.
#pragma once

#include <string_view>

#include "kit/i18n/translate.hpp"
#include "kit/plugin/plugin_context.hpp"
#include "kit/terminal/ui.hpp"

namespace vg::plugin::utils {

// Says the translation of `id` with AccountName and Username added to `data`. Values already in
// `data` are used as given (colour them and make them safe before).
void SayProgress(kit::terminal::UI& ui, kit::plugin::PluginContext& context, std::string_view id,
                 kit::i18n::TemplateData data = {});

// A name or ID from outside the program for a progress line: made safe, then coloured.
std::string EntityName(std::string_view text);

}  // namespace vg::plugin::utils
