// A small printf-style formatter with the verbs the program's messages use:
//   %s %v   a value in its natural form (text unchanged, number in decimal, error as its text)
//   %d      an integer in decimal
//   %f      a number with six decimals (or the given precision)
//   %q      a text in double quotes with escapes
//   %t      a boolean
//   %T      the name of the argument's kind (string, int, uint, float64, bool, error)
//   %%      a per-cent sign
// Flags '-' and '0', a width and a precision (".n") may stand between % and the verb.
// A missing argument prints %!v(MISSING), a surplus one %!(EXTRA kind=value), a verb that does
// not fit its argument %!x(kind=value), so a wrong format never loses information.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "util/result.hpp"

namespace vg::util {

// One argument of Sprintf. Built implicitly from texts, integers, floating-point numbers,
// booleans and errors.
class FormatArg {
 public:
  using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, bool, Error>;

  FormatArg(const char* text) : v_(std::string(text ? text : "")) {}  // NOLINT: implicit by design
  FormatArg(std::string_view text) : v_(std::string(text)) {}         // NOLINT
  FormatArg(const std::string& text) : v_(text) {}                    // NOLINT
  FormatArg(std::string&& text) : v_(std::move(text)) {}              // NOLINT
  FormatArg(bool value) : v_(value) {}                                // NOLINT
  FormatArg(const Error& error) : v_(error) {}                        // NOLINT
  template <std::signed_integral I>
  requires(!std::same_as<I, bool>) FormatArg(I value) : v_(static_cast<std::int64_t>(value)) {}  // NOLINT
  template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>) FormatArg(U value) : v_(static_cast<std::uint64_t>(value)) {}  // NOLINT
  template <std::floating_point F>
  FormatArg(F value) : v_(static_cast<double>(value)) {}  // NOLINT

  const Value& value() const { return v_; }

 private:
  Value v_;
};

// Fills `format` with `args` (see the verbs above).
std::string SprintfArgs(std::string_view format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return SprintfArgs(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return SprintfArgs(format, list, sizeof...(Args));
  }
}

// A floating-point number in its natural form, as %v prints it: the shortest digits that read
// back as the same double, in exponent form (1e+06, 1.5e-05) when the decimal exponent is below
// -4 or at least 6.
std::string FormatNatural(double value);

// A text in double quotes, with \a \b \f \n \r \t \v \\ \" escapes, other control characters
// and bytes that are not UTF-8 as \xNN, and the C1 controls as \u00NN.
std::string Quote(std::string_view text);

}  // namespace vg::util
