// The one way the program talks to the user: messages, the "OK" and "FAILED" markers,
// warnings, confirmations and other prompts, tables and the raw output stream.
//
// Every message operation takes a finished text, which is written unchanged (a per-cent sign
// included). Each also has a printf-style form with one or more arguments that fills the format
// first (util/format.hpp): ui.Say("Deleting %s...", id).
//
// Output goes to Out (messages, "OK", prompts, tables, raw output) or ErrOut (failures,
// warnings, information); write errors are ignored. Quiet mode drops the optional output
// (Verbose, Info, Warn, Ok and the markers of Failed); nothing in the program switches it on.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/terminal/input.hpp"
#include "kit/terminal/prompt.hpp"
#include "kit/terminal/table.hpp"
#include "util/format.hpp"
#include "util/result.hpp"

namespace vg::kit::terminal {

#define VG_UI_FORMATTED(Op)                                                             \
  template <class... Args>                                                              \
  requires(sizeof...(Args) > 0) auto Op(std::string_view format, const Args&... args) { \
    return Op(std::string_view(util::Sprintf(format, args...)));                        \
  }

class UI {
 public:
  virtual ~UI() = default;

  // Asks for a text (no default shown, no re-asking); the empty text when the answer is empty.
  virtual util::Result<std::string> Ask(std::string_view question) = 0;
  // As Ask; on a console the answer is not echoed.
  virtual util::Result<std::string> AskForPassword(std::string_view question) = 0;
  // A prompt with choices that reads In and writes Out.
  virtual terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         PromptOptions options = {}) = 0;
  // Asks a yes/no question: y, yes, n or no in any case; an empty answer is no. Any other answer
  // is ErrInputNotBool(), and an unreadable one an error "Could not read from input: ...".
  virtual util::Result<bool> Confirm(std::string_view question) = 0;
  // As Confirm; an empty answer is `default_value`.
  virtual util::Result<bool> ConfirmWithDefault(bool default_value, std::string_view question) = 0;
  // ErrOut: "FAILED" in the failure colour, the text, an empty line (markers only when not quiet).
  virtual void Failed(std::string_view text) = 0;
  // ErrOut: the text and a line feed, when not quiet.
  virtual void Info(std::string_view text) = 0;
  // Out: "OK" in the success colour and a line feed, when not quiet.
  virtual void Ok() = 0;
  // Out: the text and a line feed.
  virtual void Print(std::string_view text) = 0;
  // A free-answer prompt that reads In and writes Out.
  virtual terminal::Prompt Prompt(std::string message, PromptOptions options = {}) = 0;
  virtual bool Quiet() const = 0;
  // Out: the text and a line feed, quiet or not.
  virtual void Say(std::string_view text) = 0;
  // Asks for one of `choices` by its number (asked again until valid); the chosen position
  // counted from 0, or -1 when the answer was empty.
  virtual util::Result<int> SelectOne(std::vector<std::string> choices, std::string_view question) = 0;
  virtual void SetQuiet(bool quiet) = 0;
  // A new table that prints to Out.
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;
  // Out: the text and a line feed, when not quiet.
  virtual void Verbose(std::string_view text) = 0;
  // ErrOut: the text in the warning colour and a line feed, when not quiet.
  virtual void Warn(std::string_view text) = 0;
  // Out, for raw output such as JSON.
  virtual std::ostream& Writer() = 0;
  // A UI over the same input that writes everything to ErrOut: for the questions of a run whose
  // standard output carries data only.
  virtual std::unique_ptr<UI> OnErrOut() = 0;

  VG_UI_FORMATTED(Ask)
  VG_UI_FORMATTED(AskForPassword)
  VG_UI_FORMATTED(Confirm)
  VG_UI_FORMATTED(Failed)
  VG_UI_FORMATTED(Info)
  VG_UI_FORMATTED(Print)
  VG_UI_FORMATTED(Say)
  VG_UI_FORMATTED(Verbose)
  VG_UI_FORMATTED(Warn)

  template <class... Args>
  requires(sizeof...(Args) > 0) util::Result<bool> ConfirmWithDefault(bool default_value, std::string_view format,
                                                                      const Args&... args) {
    return ConfirmWithDefault(default_value, std::string_view(util::Sprintf(format, args...)));
  }
  template <class... Args>
  requires(sizeof...(Args) > 0) util::Result<int> SelectOne(std::vector<std::string> choices, std::string_view format,
                                                            const Args&... args) {
    return SelectOne(std::move(choices), std::string_view(util::Sprintf(format, args...)));
  }
};

// The terminal implementation of UI over an input and two output streams it does not own.
class terminalUI : public UI {
 public:
  terminalUI(InputStream& in, std::ostream& out, std::ostream& errOut);

  util::Result<std::string> Ask(std::string_view question) override;
  util::Result<std::string> AskForPassword(std::string_view question) override;
  terminal::Prompt ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                 PromptOptions options = {}) override;
  util::Result<bool> Confirm(std::string_view question) override;
  util::Result<bool> ConfirmWithDefault(bool default_value, std::string_view question) override;
  void Failed(std::string_view text) override;
  void Info(std::string_view text) override;
  void Ok() override;
  void Print(std::string_view text) override;
  terminal::Prompt Prompt(std::string message, PromptOptions options = {}) override;
  bool Quiet() const override { return quiet_; }
  void Say(std::string_view text) override;
  util::Result<int> SelectOne(std::vector<std::string> choices, std::string_view question) override;
  void SetQuiet(bool quiet) override { quiet_ = quiet; }
  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override;
  void Verbose(std::string_view text) override;
  void Warn(std::string_view text) override;
  std::ostream& Writer() override { return *Out; }
  std::unique_ptr<UI> OnErrOut() override;

  // ErrOut: the text and a line feed, quiet or not.
  void Error(std::string_view text);
  VG_UI_FORMATTED(Error)

  using UI::Ask;
  using UI::AskForPassword;
  using UI::Confirm;
  using UI::ConfirmWithDefault;
  using UI::Failed;
  using UI::Info;
  using UI::Print;
  using UI::Say;
  using UI::SelectOne;
  using UI::Verbose;
  using UI::Warn;

  InputStream* In;
  std::ostream* Out;
  std::ostream* ErrOut;

 private:
  void line(std::ostream& stream, std::string_view text);
  util::Result<std::string> AskText(std::string_view question, bool hidden);

  bool quiet_ = false;
};

#undef VG_UI_FORMATTED

// A UI over the given streams, which must outlive it.
std::unique_ptr<UI> NewUI(InputStream& in, std::ostream& out, std::ostream& errOut);
// A UI over standard input, Output() and ErrOutput().
std::unique_ptr<UI> NewStdUI();

}  // namespace vg::kit::terminal
