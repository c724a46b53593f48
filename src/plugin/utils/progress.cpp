/*
 * Fills in and says the progress line, with the session's names made safe and coloured.
 */
#include "plugin/utils/progress.hpp"

#include "kit/terminal/colors.hpp"
#include "plugin/i18n/translate.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::utils {

void SayProgress(kit::terminal::UI& ui, kit::plugin::PluginContext& context, std::string_view id,
                 kit::i18n::TemplateData data) {
  // These two keys overwrite any the caller passed under the same names; data is the function's
  // own copy.
  data["AccountName"] = EntityName(context.CurrentAccount().Name);
  data["Username"] = EntityName(context.UserEmail());
  ui.Say(i18n::T(id, data));
}

std::string EntityName(std::string_view text) { return kit::terminal::EntityNameColor(util::SafeText(text)); }

}  // namespace vg::plugin::utils
