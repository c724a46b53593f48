#include "plugin/utils/fail.hpp"

#include "cli/exit_error.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/trace/printer.hpp"
#include "kit/trace/secrets.hpp"
#include "plugin/i18n/translate.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::utils {

util::Error FailWithError(const std::string& message, kit::terminal::UI& ui) {
  kit::trace::Logger().Println({i18n::T("Failing with error: "), message});
  ui.Say(kit::terminal::FailureColor(i18n::T("FAILED")));
  ui.Say(message + "\n");
  return cli::NewExitError("", 1);
}

util::Error FailGotError(const util::Error& err, kit::terminal::UI& ui) {
  const std::string text = err.text();
  if (text == "context deadline exceeded") {
    return FailWithError(i18n::T("Timed out trying to connect to Kavex Cloud Velora services."), ui);
  }
  // The text comes from the service or the network: shown, never obeyed by the terminal, and
  // without the session's secrets that a peer or libcurl may have echoed into it.
  return FailWithError(util::SafeText(kit::trace::MaskSecrets(text)), ui);
}

}  // namespace vg::plugin::utils
