/*
 * Asks a question, reads an answer and stores it through a type-erased target. Both resolving
 * loops first refuse an unusable target and build the question text, then call read, which shows
 * the question and chooses between hidden and plain reading. A bad answer becomes an error that
 * either ends the loop or is printed as a hint before the next round. The input errors are shared
 * single values, which lets the hint lookup recognise them.
 */
#include "kit/terminal/prompt.hpp"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "kit/i18n/translate.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/password.hpp"
#include "kit/terminal/streams.hpp"
#include "util/safe_text.hpp"

namespace vg::kit::terminal {

using util::Error;
using util::Result;

namespace {

// The accessors below pass fixed positions, so the order of this table must match them. Being
// static, an entry is the same value on each call, as IsError needs.
const Error& InputError(int which) {
  static const Error errors[] = {
      Error::Text("input is empty"),
      Error::Text("input is not a number"),
      Error::Text("input is not a floating point number"),
      Error::Text("input must be 'y', 'n', 'yes' or 'no'"),
      Error::Text("input is out of range"),
  };
  return errors[which];
}

// The hint shown before a single-answer question is asked again.
std::string Hint(const Error& err) {
  static const struct {
    const Error& (*error)();
    const char* hint;
  } kHints[] = {
      {ErrInputEmpty, "Please enter value."},
      {ErrInputNotNumber, "Please enter a valid number."},
      {ErrInputNotFloatNumber, "Please enter a valid floating number."},
      {ErrInputNotBool, "Please enter 'y', 'n', 'yes' or 'no'."},
  };
  for (const auto& h : kHints) {
    if (IsError(err, h.error())) return i18n::T(h.hint);
  }
  // An error without an entry, such as ErrInputOutOfRange or a message made by ValidateFunc, is
  // shown in its own words.
  return err.text();
}

template <class N>
bool ParseWhole(std::string_view text, N& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto res = std::from_chars(text.data(), end, out);
  // from_chars stops at the first character that does not fit, so "12a" is refused by the end
  // check. A number too large for the type fails too, and is reported as not a number.
  return res.ec == std::errc() && res.ptr == end;
}

// A leading '+' is accepted before a digit, as in the decimal syntax of the reader's numbers.
std::string_view DropPlus(std::string_view text) {
  // from_chars takes no leading plus, so "+5" is passed on as "5". The sign tests keep "+-5"
  // whole, which then fails instead of being read as -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

Error ReadFailure(const Error& err) { return Error::Text(i18n::T("Could not read from input: ") + err.text()); }

}  // namespace

const Error& ErrInputEmpty() { return InputError(0); }
const Error& ErrInputNotNumber() { return InputError(1); }
const Error& ErrInputNotFloatNumber() { return InputError(2); }
const Error& ErrInputNotBool() { return InputError(3); }
const Error& ErrInputOutOfRange() { return InputError(4); }

// Testing err first keeps a success from matching a target.
bool IsError(const Error& err, const Error& target) { return err && err.detail() == target.detail(); }

namespace detail {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc, hence std::free; when demangling fails the raw
  // name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

Result<bool> ParseBoolAnswer(std::string_view answer) {
  std::string lower(answer);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "y" || lower == "yes") return true;
  if (lower == "n" || lower == "no") return false;
  return ErrInputNotBool();
}

Result<std::int64_t> ParseSignedAnswer(std::string_view answer) {
  std::int64_t v = 0;
  if (!ParseWhole(DropPlus(answer), v)) return ErrInputNotNumber();
  return v;
}

Result<std::uint64_t> ParseUnsignedAnswer(std::string_view answer) {
  std::uint64_t v = 0;
  // No sign is accepted for unsigned destinations: both "+5" and "-1" are refused.
  if (!ParseWhole(answer, v)) return ErrInputNotNumber();
  return v;
}

Result<double> ParseFloatAnswer(std::string_view answer) {
  double v = 0;
  if (!ParseWhole(DropPlus(answer), v)) return ErrInputNotFloatNumber();
  return v;
}

}  // namespace detail

Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options, InputStream* reader,
               std::ostream* writer)
    : Reader(reader),
      Writer(writer),
      message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)) {}

Prompt NewPrompt(std::string message, PromptOptions options) {
  return Prompt(std::move(message), {}, std::move(options), &StdInput(), &Output());
}

Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices, PromptOptions options) {
  return Prompt(std::move(message), std::move(choices), std::move(options), &StdInput(), &Output());
}

Result<std::string> Prompt::read(std::string_view question) {
  *Writer << question << PromptColor(">") << ' ';
  // The question ends without a line feed, so it could stay in the buffer while the read waits.
  Writer->flush();
  const bool interactive = IsConsole(*Reader);
  // Turning echo off needs a console; a hidden answer from a pipe is read as a plain line and not
  // repeated in the output.
  Result<std::string> answer = options_.HideInput && interactive ? ReadPassword(Reader->Fd()) : ReadLine(*Reader);
  if (options_.HideInput) {
    *Writer << '\n';
  } else if (answer && !interactive) {
    // Piped answers appear in the output as if they had been typed, made as harmless as any other
    // text from outside: a script's answer may carry escape sequences.
    *Writer << util::SafeText(*answer) << '\n';
  }
  Writer->flush();
  return answer;
}

Error Prompt::ResolveSingle(detail::Target& target) {
  if (!target.problem.empty()) return Error::Text(util::Sprintf("%s (%v)", message_, target.problem));

  std::string question = message_;
  if (!options_.HideDefault) {
    if (target.isBool) {
      // The capital letter marks the answer that an empty line keeps.
      question += options_.Required ? " [y/n]" : target.current_bool() ? " [Y/n]" : " [y/N]";
    } else if (!options_.Required) {
      question = util::Sprintf("%s (%v)", message_, target.current());
    }
  }

  for (;;) {
    auto answer = read(question);
    // A failed read ends the prompt even without NoLoop, since asking again at the end of the
    // input would never finish.
    if (!answer) return ReadFailure(answer.error());
    Error err;
    if (!answer->empty()) {
      // The caller's check runs before the conversion, so an answer it refuses leaves the
      // destination untouched.
      if (options_.ValidateFunc) err = options_.ValidateFunc(*answer);
      if (!err) err = target.assign(*answer);
    } else if (options_.Required) {
      err = ErrInputEmpty();
    }
    // An empty answer that is not required gets here without an error, and the destination keeps
    // its value as the default.
    if (!err) return {};
    if (options_.NoLoop) return err;
    *Writer << FailureColor(Hint(err)) << '\n';
  }
}

Error Prompt::ResolveChoices(detail::Target& target) {
  // Only a std::string pointer passes, not a std::any holding a string. A null one passes too and
  // is stopped by the next check, so target.text can be dereferenced below.
  if (!target.is_text) {
    return Error::Text(util::Sprintf("%s (unsupported destination type: %s)", message_, target.type_name));
  }
  if (!target.problem.empty()) return Error::Text(util::Sprintf("%s (%v)", message_, target.problem));

  std::string question = message_;
  for (std::size_t i = 0; i < choices_.size(); ++i) question += util::Sprintf("\n%d. %s", i + 1, choices_[i]);
  question += i18n::T("\nEnter a number");
  if (!options_.HideDefault && !options_.Required) {
    std::size_t current = 0;
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      // Positions count from 1, leaving 0 for no match; among equal choices the last one is shown
      // as the default.
      if (choices_[i] == *target.text) current = i + 1;
    }
    question += current > 0 ? util::Sprintf(" (%d)", current) : std::string(" ()");
  }

  for (;;) {
    auto answer = read(question);
    if (!answer) return ReadFailure(answer.error());
    Error err;
    if (!answer->empty()) {
      std::int64_t n = 0;
      // With three choices, "2" stores choices_[1], while "0" and "4" are out of range. Refusing
      // numbers below 1 keeps n - 1 a valid index.
      if (!ParseWhole(DropPlus(*answer), n)) {
        err = ErrInputNotNumber();
      } else if (n < 1 || static_cast<std::uint64_t>(n) > choices_.size()) {
        err = ErrInputOutOfRange();
      } else {
        *target.text = choices_[static_cast<std::size_t>(n - 1)];
      }
    } else if (options_.Required) {
      err = ErrInputEmpty();
    }
    if (!err) return {};
    if (options_.NoLoop) return err;
    // Unlike the free question, every bad answer here gets the same hint, naming the highest
    // position.
    const std::string hint =
        i18n::T("Please enter a number between 1 to {{.Count}}.", {{"Count", std::to_string(choices_.size())}});
    *Writer << FailureColor(hint) << '\n';
  }
}

}  // namespace vg::kit::terminal
