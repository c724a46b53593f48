/*
 * Reads JSON tokens from a view through one shared position, which a successful read leaves just
 * past its token. A false return leaves the position wherever the read stopped, so callers cannot
 * retry from there. Strings first try a quick path that returns a view of the input; those with
 * escapes or non-ASCII bytes are copied and decoded instead. Skip recurses through the other
 * reads, with Open and Close keeping the depth that bounds the recursion.
 */
#include "util/json_scan.hpp"

#include "util/ascii_scan.hpp"
#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace vg::util {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool JsonScanner::Literal(std::string_view word) {
  SkipSpace();
  if (s_.compare(pos_, word.size(), word) != 0) return false;
  pos_ += word.size();
  return true;
}

bool JsonScanner::Bool(bool& out) {
  SkipSpace();
  if (pos_ == s_.size()) return false;
  // Anything not starting with t is tried as "false", so a number or null fails in Literal.
  out = s_[pos_] == 't';
  return Literal(out ? "true" : "false");
}

bool JsonScanner::Int(std::int64_t& out) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!Integer(negative, magnitude)) return false;
  // Integer stops at 18 digits, so the magnitude is below 10^18 and neither the cast nor the
  // negation can overflow.
  out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// Integers of up to 18 digits always fit; a longer one, or an exponent, is left to the general
// parser, which tells an integer that does not fit from a number that overflows.
bool JsonScanner::Number(bool fraction, bool& negative, std::uint64_t& magnitude) {
  SkipSpace();
  negative = At('-');
  if (negative) ++pos_;
  const std::size_t first = pos_;
  std::uint64_t value = 0;
  for (; pos_ < s_.size() && IsDigit(s_[pos_]); ++pos_) {
    if (pos_ - first == 18) return false;
    value = value * 10 + (s_[pos_] - '0');
  }
  const std::size_t digits = pos_ - first;
  // Refuses a lone minus sign and leading zeros: "0" passes, "007" does not.
  if (digits == 0 || (digits > 1 && s_[first] == '0')) return false;
  if (At('.')) {
    if (!fraction) return false;
    const std::size_t fraction_start = ++pos_;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
    if (pos_ == fraction_start) return false;
  }
  if (At('e') || At('E')) return false;
  // The fraction was only checked, not kept: 12.75 gives magnitude 12.
  magnitude = value;
  return true;
}

// After a backslash: one escape, appended to `out` in UTF-8.
bool JsonScanner::Escape(std::string& out) {
  ++pos_;
  if (pos_ == s_.size()) return false;
  static constexpr std::string_view kFrom = "\"\\/bfnrt";
  static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
  const char c = s_[pos_++];
  // The two tables pair by index: n is at 5 in kFrom, and kTo[5] is a newline.
  if (const auto at = kFrom.find(c); at != std::string_view::npos) {
    out += kTo[at];
    return true;
  }
  if (c != 'u' || !options_.unicode_escapes) return false;
  const auto code = UnicodeEscape(s_, pos_);
  if (!code) return false;
  AppendUtf8(out, *code);
  return true;
}

bool JsonScanner::Text(std::string_view& out, std::string& scratch) {
  if (!Take('"')) return false;
  const std::size_t start = pos_;
  // Plain bytes are most of a page's bytes: the run up to the next quote, backslash, control
  // or non-ASCII byte is taken at once.
  pos_ += PlainJsonInputRun(s_.substr(pos_));
  if (pos_ == s_.size()) return false;
  if (s_[pos_] == '"') {
    out = s_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }
  // Carries over the plain run already passed, then goes on from the byte that stopped it.
  scratch.assign(s_, start, pos_ - start);
  while (pos_ < s_.size()) {
    const auto c = static_cast<unsigned char>(s_[pos_]);
    if (c == '"') {
      ++pos_;
      out = scratch;
      return true;
    }
    if (c == '\\') {
      if (!Escape(scratch)) return false;
      continue;
    }
    if (c < 0x20) return false;
    const std::size_t n = c < 0x80 ? 1 : Utf8SequenceLength(s_, pos_);
    if (n == 0) return false;  // repaired by the general parser's reader
    scratch.append(s_, pos_, n);
    pos_ += n;
  }
  return false;
}

bool JsonScanner::String(std::string& out) {
  std::string_view text;
  if (!Text(text, out)) return false;
  // Text returns a view of out itself when it had to decode, so only a view of the input still
  // needs copying.
  if (text.data() != out.data()) out.assign(text);
  return true;
}

bool JsonScanner::Key(std::string_view& out) {
  if (!Take('"')) return false;
  const std::size_t start = pos_;
  pos_ += PlainJsonInputRun(s_.substr(pos_));
  // A run stopped by anything but the closing quote, such as a backslash, gives up, as there is no
  // scratch to decode into.
  if (!At('"')) return false;
  out = s_.substr(start, pos_ - start);
  ++pos_;
  return Take(':');
}

bool JsonScanner::Skip() {
  SkipSpace();
  if (pos_ == s_.size()) return false;
  std::string scratch;
  std::string_view text;
  switch (s_[pos_]) {
    case '"': return Text(text, scratch);
    case 't': return Literal("true");
    case 'f': return Literal("false");
    case 'n': return Literal("null");
    case '[':
      if (!Open('[')) return false;
      // The empty array is settled first, so after a comma a value is required and "[1,]" fails.
      if (!Take(']')) {
        do {
          if (!Skip()) return false;
        } while (Take(','));
        if (!Take(']')) return false;
      }
      Close();
      return true;
    case '{':
      if (!Open('{')) return false;
      if (!Take('}')) {
        do {
          if (!Text(text, scratch) || !Take(':') || !Skip()) return false;
        } while (Take(','));
        if (!Take('}')) return false;
      }
      Close();
      return true;
    default: {
      bool negative = false;
      std::uint64_t ignored = 0;
      return Number(true, negative, ignored);
    }
  }
}

}  // namespace vg::util
