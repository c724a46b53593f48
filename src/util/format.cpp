/*
 * Formats messages by walking the format once, copying plain bytes and taking one argument for
 * each verb other than "%%". SprintfArgs reads a directive, Render turns the argument into text,
 * and Pad brings that text to the width. A verb that Render refuses is printed with the argument's
 * kind and value instead. FormatNatural and Quote supply the text of floating-point numbers and of
 * %q, and can be called on their own.
 */
#include "util/format.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "util/utf8.hpp"

namespace vg::util {
namespace {

// A width or precision of -1 means that none was given, which differs from 0: "%.0s" prints
// nothing of a text, "%s" all of it.
struct Directive {
  bool minus = false;
  bool zero = false;
  int width = -1;
  int precision = -1;
  char verb = 0;
};

const char* KindName(const FormatArg::Value& v) {
  // Indexed by the variant's index, so the names must stand in the order of the alternatives of
  // FormatArg::Value. Natural and Render rely on the same numbers.
  static constexpr const char* kNames[] = {"string", "int", "uint", "float64", "bool", "error"};
  return kNames[v.index()];
}

std::size_t CodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, so a
    // two-byte "é" is one.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

// Cuts `s` after `count` code points.
std::string_view TruncateCodePoints(std::string_view s, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // The cut waits for the start of the next character, so the last one kept has its
      // continuation bytes: "aéb" cut after 2 is "aé", three bytes.
      if (seen == count) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

void Pad(std::string& out, std::string_view body, const Directive& dir, bool numeric) {
  // Width is measured in code points, not in terminal columns, so a wide character counts one
  // here.
  const std::size_t len = CodePoints(body);
  if (dir.width < 0 || len >= static_cast<std::size_t>(dir.width)) {
    out += body;
    return;
  }
  const std::size_t fill = static_cast<std::size_t>(dir.width) - len;
  // '-' is tested before '0', so with both flags the text is aligned left and filled with blanks.
  if (dir.minus) {
    out += body;
    out.append(fill, ' ');
  } else if (dir.zero && numeric) {
    // Zeros go between the sign and the digits.
    std::size_t sign = (!body.empty() && (body[0] == '-' || body[0] == '+')) ? 1 : 0;
    // "%05d" of -42 has two places to fill and becomes "-0042".
    out += body.substr(0, sign);
    out.append(fill, '0');
    out += body.substr(sign);
  } else {
    out.append(fill, ' ');
    out += body;
  }
}

std::string Natural(const FormatArg::Value& v) {
  switch (v.index()) {
    case 0: return std::get<0>(v);
    case 1: return std::to_string(std::get<1>(v));
    case 2: return std::to_string(std::get<2>(v));
    case 3: return FormatNatural(std::get<3>(v));
    case 4: return std::get<4>(v) ? "true" : "false";
    // An Error that holds no failure prints as <nil>.
    default: return std::get<5>(v) ? std::get<5>(v).text() : "<nil>";
  }
}

std::string Fixed(double value, int precision) {
  // Infinities and NaN are spelled here as in FormatNatural, so %f and %v agree on them.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  return std::string(buf, res.ptr);
}

std::string Hex(std::uint64_t value, bool upper) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string s(buf, res.ptr);
  if (upper) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return s;
}

// The text of one verb for one argument; false when the verb does not suit the argument.
bool Render(const Directive& dir, const FormatArg::Value& v, std::string& body, bool& numeric) {
  const bool is_text = v.index() == 0;
  const bool is_signed = v.index() == 1;
  const bool is_unsigned = v.index() == 2;
  const bool is_double = v.index() == 3;
  const bool is_error = v.index() == 5;
  // Pad fills with zeros only when this is set, so texts, booleans and errors get blanks even with
  // the '0' flag.
  numeric = is_signed || is_unsigned || is_double;
  switch (dir.verb) {
    case 'v':
    case 's':
      if (dir.verb == 's' && !(is_text || is_error)) return false;
      // A precision turns %v of a floating-point number into fixed notation: "%.2v" of 1.5 is
      // "1.50", while "%v" is "1.5".
      if (is_double && dir.precision >= 0) {
        body = Fixed(std::get<3>(v), dir.precision);
        return true;
      }
      body = Natural(v);
      // The precision shortens a text before Pad sees it, so "%5.2s" of "abcd" is three blanks and
      // "ab".
      if ((is_text || is_error) && dir.precision >= 0) {
        body = std::string(TruncateCodePoints(body, static_cast<std::size_t>(dir.precision)));
      }
      return true;
    case 'd':
      if (!(is_signed || is_unsigned)) return false;
      body = Natural(v);
      return true;
    case 'x':
    case 'X':
      if (is_signed) {
        const std::int64_t n = std::get<1>(v);
        // Negating as unsigned gives the right magnitude even for the smallest int64, whose
        // negation would overflow as signed. -255 prints as "-ff".
        body = n < 0 ? "-" + Hex(0 - static_cast<std::uint64_t>(n), dir.verb == 'X')
                     : Hex(static_cast<std::uint64_t>(n), dir.verb == 'X');
        return true;
      }
      if (is_unsigned) {
        body = Hex(std::get<2>(v), dir.verb == 'X');
        return true;
      }
      return false;
    case 'f':
      if (!is_double) return false;
      body = Fixed(std::get<3>(v), dir.precision >= 0 ? dir.precision : 6);
      return true;
    case 'q':
      if (!(is_text || is_error)) return false;
      body = Quote(Natural(v));
      return true;
    case 't':
      if (v.index() != 4) return false;
      body = Natural(v);
      return true;
    case 'T':
      body = KindName(v);
      // The kind's name is a text even when the argument is a number, so it must not be filled
      // with zeros.
      numeric = false;
      return true;
    default: return false;
  }
}

int ReadNumber(std::string_view format, std::size_t& i) {
  int n = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    n = n * 10 + (format[i] - '0');
    // The cap keeps the next n * 10 + 9 within an int however many digits follow; they are still
    // consumed. With no digit at all the result is 0, so "%.f" has precision 0.
    if (n > 1000000) n = 1000000;
    ++i;
  }
  return n;
}

}  // namespace

std::string SprintfArgs(std::string_view format, const FormatArg* args, std::size_t count) {
  std::string out;
  out.reserve(format.size() + 16 * count);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    Directive dir;
    // '+', the blank and '#' are accepted and have no effect. Zeros are consumed here as flags,
    // which is why a width starts with 1 to 9.
    for (; i < format.size(); ++i) {
      if (format[i] == '-') {
        dir.minus = true;
      } else if (format[i] == '0') {
        dir.zero = true;
      } else if (format[i] != '+' && format[i] != ' ' && format[i] != '#') {
        break;
      }
    }
    if (i < format.size() && format[i] >= '1' && format[i] <= '9') dir.width = ReadNumber(format, i);
    if (i < format.size() && format[i] == '.') {
      ++i;
      dir.precision = ReadNumber(format, i);
    }
    // A format that ends inside a directive, such as "50%", has no verb left to read.
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    dir.verb = format[i++];
    // "%%" is settled before an argument is looked for, so it uses none up.
    if (dir.verb == '%') {
      out += '%';
      continue;
    }
    if (next >= count) {
      out += "%!";
      out += dir.verb;
      out += "(MISSING)";
      continue;
    }
    // The argument is used up even if the verb turns out not to fit, so the later verbs keep their
    // own arguments.
    const FormatArg::Value& v = args[next++].value();
    std::string body;
    bool numeric = false;
    if (Render(dir, v, body, numeric)) {
      Pad(out, body, dir, numeric);
    } else {
      // "%d" given the text "abc" prints %!d(string=abc).
      out += "%!";
      out += dir.verb;
      out += '(';
      out += KindName(v);
      out += '=';
      out += Natural(v);
      out += ')';
    }
  }
  if (next < count) {
    out += "%!(EXTRA ";
    for (std::size_t k = next; k < count; ++k) {
      if (k > next) out += ", ";
      out += KindName(args[k].value());
      out += '=';
      out += Natural(args[k].value());
    }
    out += ')';
  }
  return out;
}

std::string FormatNatural(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buf[64];
  // Without a precision, to_chars writes the shortest digits that read back as the same double.
  // What follows only moves the decimal point and never rounds.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  const int exp = std::stoi(std::string(sci.substr(e + 1)));
  // 123456 has exponent 5 and is written out; 1000000 has 6 and stays "1e+06".
  if (exp < -4 || exp >= 6) return std::string(sci);

  std::string_view mantissa = sci.substr(0, e);
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  std::string out = sign;
  if (exp < 0) {
    out += "0.";
    // 1.5e-04 has the digits "15" and takes three zeros after the point: "0.00015".
    out.append(static_cast<std::size_t>(-exp - 1), '0');
    out += digits;
    return out;
  }
  // The integer part has exp + 1 digits. 1.5e+03 has too few and is filled up to "1500";
  // 1.2345e+03 has one too many and becomes "1234.5".
  const std::size_t int_len = static_cast<std::size_t>(exp) + 1;
  if (digits.size() <= int_len) {
    out += digits;
    out.append(int_len - digits.size(), '0');
  } else {
    out += digits.substr(0, int_len);
    out += '.';
    out += digits.substr(int_len);
  }
  return out;
}

// Characters that take no visible place: C1 controls, blanks other than the ASCII space, line
// and paragraph separators, format characters and non-characters.
bool Invisible(char32_t r) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x80, 0xA0},     {0xAD, 0xAD},     {0x1680, 0x1680}, {0x2000, 0x200F}, {0x2028, 0x202F},
      {0x205F, 0x2064}, {0x3000, 0x3000}, {0xFEFF, 0xFEFF}, {0xFFFE, 0xFFFF},
  };
  // Both ends of a range belong to it.
  for (const auto& range : kRanges) {
    if (r >= range.first && r <= range.last) return true;
  }
  return false;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  char buf[16];
  // The longest escape used, \U and eight digits, takes 11 bytes with its terminator, so `buf`
  // holds it.
  auto hex = [&](const char* fmt, unsigned value) {
    std::snprintf(buf, sizeof buf, fmt, value);
    out += buf;
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          if (c < 0x20 || c == 0x7F) {
            hex("\\x%02x", c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    std::size_t len = 1;
    const auto cp = DecodeUtf8(text, i, len);
    // Only one byte is escaped before decoding starts again, so a valid character right after a
    // stray byte is still recognised.
    if (!cp) {
      hex("\\x%02x", c);
      ++i;
      continue;
    }
    if (Invisible(*cp)) {
      hex(*cp > 0xFFFF ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(*cp));
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace vg::util
