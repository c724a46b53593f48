// The typed question behind every prompting operation of the UI. A Prompt asks its message on
// Writer, reads the answer from Reader and stores it into a destination of the caller's type:
//
//   int port = 8080;
//   Error err = ui.Prompt("Port").Resolve(&port);  // shows: Port (8080)>
//
// Destinations: pointers to bool, to any signed or unsigned integer, to float or double, to
// std::string, or to a std::any that holds one of these. A prompt with choices takes only a
// pointer to std::string and stores the chosen choice's text.
#pragma once

#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "kit/terminal/input.hpp"
#include "util/format.hpp"
#include "util/result.hpp"

namespace vg::kit::terminal {

// The input errors. Each is one value, told apart by identity (IsError), not by its text.
const util::Error& ErrInputEmpty();           // "input is empty"
const util::Error& ErrInputNotNumber();       // "input is not a number"
const util::Error& ErrInputNotFloatNumber();  // "input is not a floating point number"
const util::Error& ErrInputNotBool();         // "input must be 'y', 'n', 'yes' or 'no'"
const util::Error& ErrInputOutOfRange();      // "input is out of range"

// Whether `err` is the very error value `target`.
bool IsError(const util::Error& err, const util::Error& target);

struct PromptOptions {
  bool Required = false;     // an empty answer is ErrInputEmpty; no default shown
  bool HideInput = false;    // a console answer is read without echo
  bool HideDefault = false;  // the question is the message alone
  bool NoLoop = false;       // a bad answer is returned as an error instead of asked again
  // Checks a non-empty answer before it is converted; may be unset.
  std::function<util::Error(std::string_view answer)> ValidateFunc;
};

namespace detail {

// A destination with its type erased.
struct Target {
  std::string problem;    // why the destination cannot take an answer; empty when it can
  std::string type_name;  // the destination's type, for messages
  bool isBool = false;
  bool is_text = false;  // a pointer to std::string (null or not)
  std::string* text = nullptr;
  std::function<bool()> current_bool;
  std::function<std::string()> current;  // the current value in its natural form
  std::function<util::Error(std::string_view answer)> assign;
};

std::string TypeName(const std::type_info& type);
util::Result<bool> ParseBoolAnswer(std::string_view answer);
util::Result<std::int64_t> ParseSignedAnswer(std::string_view answer);
util::Result<std::uint64_t> ParseUnsignedAnswer(std::string_view answer);
util::Result<double> ParseFloatAnswer(std::string_view answer);

template <class T>
inline constexpr bool kValueType =
    std::same_as<T, bool> || std::integral<T> || std::floating_point<T> || std::same_as<T, std::string>;

// The kinds a std::any destination may hold.
using AnyKinds = std::tuple<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned, long,
                            unsigned long, long long, unsigned long long, float, double, long double, std::string>;

// Converts an answer into `out`; on an error `out` keeps its value.
template <class T>
util::Error Assign(std::string_view answer, T& out) {
  if constexpr (std::same_as<T, bool>) {
    auto v = ParseBoolAnswer(answer);
    if (!v) return v.error();
    out = *v;
  } else if constexpr (std::signed_integral<T>) {
    auto v = ParseSignedAnswer(answer);
    if (!v) return v.error();
    // A number that the destination cannot hold is refused rather than cut to its width.
    if (*v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return ErrInputOutOfRange();
    out = static_cast<T>(*v);
  } else if constexpr (std::unsigned_integral<T>) {
    auto v = ParseUnsignedAnswer(answer);
    if (!v) return v.error();
    if (*v > std::numeric_limits<T>::max()) return ErrInputOutOfRange();
    out = static_cast<T>(*v);
  } else if constexpr (std::floating_point<T>) {
    auto v = ParseFloatAnswer(answer);
    if (!v) return v.error();
    out = static_cast<T>(*v);
  } else {
    out = std::string(answer);
  }
  return {};
}

template <class T>
std::string Natural(const T& value) {
  if constexpr (std::same_as<T, std::string>) {
    return value;
  } else {
    return util::Sprintf("%v", value);
  }
}

template <class T>
void Bind(Target& t, T* dest) {
  t.current = [dest] { return Natural(*dest); };
  t.assign = [dest](std::string_view answer) { return Assign(answer, *dest); };
  if constexpr (std::same_as<T, bool>) {
    t.isBool = true;
    t.current_bool = [dest] { return *dest; };
  }
  if constexpr (std::same_as<T, std::string>) t.text = dest;
}

template <class T>
bool BindAny(Target& t, std::any* dest) {
  if (dest->type() != typeid(T)) return false;
  t.current = [dest] { return Natural(std::any_cast<const T&>(*dest)); };
  t.assign = [dest](std::string_view answer) {
    T fresh{};
    util::Error err = Assign(answer, fresh);
    if (!err) *dest = std::move(fresh);
    return err;
  };
  return true;
}

template <class... Ts>
bool BindAnyOf(Target& t, std::any* dest, std::tuple<Ts...>*) {
  return (BindAny<Ts>(t, dest) || ...);
}

template <class D>
Target MakeTarget(D&& destination) {
  using P = std::remove_cvref_t<D>;
  Target t;
  t.type_name = TypeName(typeid(P));
  if constexpr (std::is_null_pointer_v<P>) {
    t.problem = "invalid destination: nil";
  } else if constexpr (!std::is_pointer_v<P>) {
    t.problem = "invalid destination: non-pointer " + t.type_name;
  } else {
    using T = std::remove_pointer_t<P>;
    t.is_text = std::same_as<T, std::string>;
    if (destination == nullptr) {
      t.problem = "invalid destination: nil";
    } else if constexpr (std::same_as<T, std::any>) {
      if (!BindAnyOf(t, destination, static_cast<AnyKinds*>(nullptr))) {
        t.problem = "invalid destination: pointer to an interface of an unknown type " +
                    (destination->has_value() ? TypeName(destination->type()) : std::string("<nil>"));
      }
    } else if constexpr (!std::is_const_v<T> && kValueType<T>) {
      Bind(t, destination);
    } else {
      t.problem = "invalid destination: unknown type " + t.type_name;
    }
  }
  return t;
}

}  // namespace detail

class Prompt {
 public:
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options, InputStream* reader,
         std::ostream* writer);

  // Asks the question and stores the answer into `destination` (see the top of this file).
  // Without choices a bad answer is asked again unless NoLoop is set; with choices an answer
  // must be a position from 1 to the number of choices.
  template <class D>
  util::Error Resolve(D&& destination) {
    detail::Target target = detail::MakeTarget(std::forward<D>(destination));
    return choices_.empty() ? ResolveSingle(target) : ResolveChoices(target);
  }

  InputStream* Reader;
  std::ostream* Writer;

 private:
  util::Error ResolveSingle(detail::Target& target);
  util::Error ResolveChoices(detail::Target& target);
  util::Result<std::string> read(std::string_view question);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
};

// A free-answer prompt on standard input and standard output.
Prompt NewPrompt(std::string message, PromptOptions options = {});
// A prompt with choices on standard input and standard output.
Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices, PromptOptions options = {});

}  // namespace vg::kit::terminal
