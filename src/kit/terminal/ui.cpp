/*
 * Sends each message as one flushed line to a borrowed output or error stream, with the quiet flag
 * holding back the optional ones. Questions become a Prompt over In and Out, whose Resolve fills a
 * local variable; an error from it is returned in place of the answer. The streams are kept as
 * plain pointers, so they must stay alive as long as the UI and whatever it creates over them.
 */
#include "kit/terminal/ui.hpp"

#include "kit/i18n/translate.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/streams.hpp"

namespace vg::kit::terminal {
namespace {

// The options of the UI's own prompts: the question is shown as it is.
PromptOptions QuestionOptions(bool hide_input, bool no_loop) {
  PromptOptions options;
  options.HideInput = hide_input;
  options.HideDefault = true;
  // With NoLoop set, a bad answer comes back as an error; without it the question is asked again.
  options.NoLoop = no_loop;
  return options;
}

}  // namespace

terminalUI::terminalUI(InputStream& in, std::ostream& out, std::ostream& errOut)
    : In(&in), Out(&out), ErrOut(&errOut) {}

void terminalUI::line(std::ostream& stream, std::string_view text) {
  stream << text << '\n';
  // Flushing also pushes out table text still waiting in the same stream.
  stream.flush();
}

std::unique_ptr<UI> terminalUI::OnErrOut() {
  // ErrOut fills both output places, so prompts, tables and Writer() of the new UI go there too.
  // The quiet flag is copied once; a later SetQuiet on either UI does not reach the other.
  auto ui = NewUI(*In, *ErrOut, *ErrOut);
  ui->SetQuiet(quiet_);
  return ui;
}

void terminalUI::Print(std::string_view text) { line(*Out, text); }

void terminalUI::Say(std::string_view text) { line(*Out, text); }

void terminalUI::Verbose(std::string_view text) {
  if (!quiet_) line(*Out, text);
}

void terminalUI::Error(std::string_view text) { line(*ErrOut, text); }

void terminalUI::Info(std::string_view text) {
  if (!quiet_) line(*ErrOut, text);
}

void terminalUI::Warn(std::string_view text) {
  if (!quiet_) line(*ErrOut, WarningColor(text));
}

void terminalUI::Ok() {
  if (!quiet_) line(*Out, SuccessColor(i18n::T("OK")));
}

void terminalUI::Failed(std::string_view text) {
  if (!quiet_) line(*ErrOut, FailureColor(i18n::T("FAILED")));
  // Outside the quiet checks, so quiet mode still reports the failure, as this single line.
  line(*ErrOut, text);
  if (!quiet_) line(*ErrOut, "");
}

std::unique_ptr<terminal::Table> terminalUI::Table(std::vector<std::string> headers) {
  return NewTable(*Out, std::move(headers));
}

terminal::Prompt terminalUI::Prompt(std::string message, PromptOptions options) {
  return terminal::Prompt(std::move(message), {}, std::move(options), In, Out);
}

terminal::Prompt terminalUI::ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                           PromptOptions options) {
  return terminal::Prompt(std::move(message), std::move(choices), std::move(options), In, Out);
}

util::Result<bool> terminalUI::ConfirmWithDefault(bool default_value, std::string_view question) {
  // Seeded with the default, which is what an empty answer yields. The prompt does not show it, so
  // the question has to.
  bool answer = default_value;
  util::Error err = Prompt(std::string(question), QuestionOptions(false, true)).Resolve(&answer);
  if (err) return err;
  return answer;
}

util::Result<bool> terminalUI::Confirm(std::string_view question) { return ConfirmWithDefault(false, question); }

util::Result<std::string> terminalUI::AskText(std::string_view question, bool hidden) {
  std::string answer;
  util::Error err = Prompt(std::string(question), QuestionOptions(hidden, true)).Resolve(&answer);
  if (err) return err;
  return answer;
}

util::Result<std::string> terminalUI::Ask(std::string_view question) { return AskText(question, false); }

util::Result<std::string> terminalUI::AskForPassword(std::string_view question) { return AskText(question, true); }

util::Result<int> terminalUI::SelectOne(std::vector<std::string> choices, std::string_view question) {
  std::string chosen;
  // The choices are copied, not moved, because the loop below still needs them.
  util::Error err = ChoicesPrompt(std::string(question), choices, QuestionOptions(false, false)).Resolve(&chosen);
  if (err) return err;
  // Resolve gives the chosen text, so its position is looked up: "b" in {"a", "b"} gives 1. Equal
  // texts give the first position.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == chosen) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<UI> NewUI(InputStream& in, std::ostream& out, std::ostream& errOut) {
  return std::make_unique<terminalUI>(in, out, errOut);
}

std::unique_ptr<UI> NewStdUI() { return NewUI(StdInput(), Output(), ErrOutput()); }

}  // namespace vg::kit::terminal
