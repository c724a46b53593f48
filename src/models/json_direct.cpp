#include "models/json_direct.hpp"

#include "util/ascii_scan.hpp"
#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace vg::models {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of plain bytes that starts at `pos`; strings are most of a page's bytes.
std::size_t PlainRun(std::string_view text, std::size_t pos) { return pos + util::PlainJsonInputRun(text.substr(pos)); }

}  // namespace

bool DirectReader::Literal(std::string_view word) {
  Blanks();
  if (text_.compare(pos_, word.size(), word) != 0) return false;
  pos_ += word.size();
  return true;
}

bool DirectReader::Null() {
  Blanks();
  return pos_ < text_.size() && text_[pos_] == 'n' && Literal("null");
}

bool DirectReader::Bool(bool& out) {
  Blanks();
  if (pos_ == text_.size()) return false;
  out = text_[pos_] == 't';
  return Literal(out ? "true" : "false");
}

bool DirectReader::Int(std::int64_t& out) { return Number(true, out); }

// Integers of up to 18 digits always fit; a longer one, or an exponent, is left to the tree
// reader, which tells an integer that does not fit from a number that overflows.
bool DirectReader::Number(bool integerOnly, std::int64_t& out) {
  Blanks();
  const bool negative = pos_ < text_.size() && text_[pos_] == '-';
  if (negative) ++pos_;
  const std::size_t first = pos_;
  std::int64_t value = 0;
  for (; pos_ < text_.size() && IsDigit(text_[pos_]); ++pos_) {
    if (pos_ - first == 18) return false;
    value = value * 10 + (text_[pos_] - '0');
  }
  const std::size_t digits = pos_ - first;
  if (digits == 0 || (digits > 1 && text_[first] == '0')) return false;
  if (pos_ < text_.size() && text_[pos_] == '.') {
    if (integerOnly) return false;
    const std::size_t fraction = ++pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    if (pos_ == fraction) return false;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) return false;
  out = negative ? -value : value;
  return true;
}

bool DirectReader::Escape(std::string& out) {
  ++pos_;  // the backslash
  if (pos_ == text_.size()) return false;
  static constexpr std::string_view kFrom = "\"\\/bfnrt";
  static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
  const char c = text_[pos_++];
  if (const auto at = kFrom.find(c); at != std::string_view::npos) {
    out += kTo[at];
    return true;
  }
  if (c != 'u') return false;
  const auto code = util::UnicodeEscape(text_, pos_);
  if (!code) return false;
  util::AppendUtf8(out, *code);
  return true;
}

bool DirectReader::Text(std::string_view& out, std::string& scratch) {
  if (!Take('"')) return false;
  const std::size_t start = pos_;
  pos_ = PlainRun(text_, pos_);
  if (pos_ == text_.size()) return false;
  if (text_[pos_] == '"') {
    out = text_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }
  scratch.assign(text_, start, pos_ - start);
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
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
    const std::size_t n = c < 0x80 ? 1 : util::Utf8SequenceLength(text_, pos_);
    if (n == 0) return false;  // repaired by the tree reader
    scratch.append(text_, pos_, n);
    pos_ += n;
  }
  return false;
}

bool DirectReader::String(std::string& out) {
  std::string_view text;
  if (!Text(text, out)) return false;
  if (text.data() != out.data()) out.assign(text);
  return true;
}

bool DirectReader::Key(std::string_view& out) {
  if (!Take('"')) return false;
  const std::size_t start = pos_;
  pos_ = PlainRun(text_, pos_);
  if (pos_ == text_.size() || text_[pos_] != '"') return false;
  out = text_.substr(start, pos_ - start);
  ++pos_;
  return Take(':');
}

bool DirectReader::Skip() {
  Blanks();
  if (pos_ == text_.size()) return false;
  std::string scratch;
  std::string_view text;
  switch (text_[pos_]) {
    case '"': return Text(text, scratch);
    case 't': return Literal("true");
    case 'f': return Literal("false");
    case 'n': return Literal("null");
    case '[':
      if (!Open('[')) return false;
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
      std::int64_t ignored = 0;
      return Number(false, ignored);
    }
  }
}

bool DirectValue(DirectReader& r, std::string& out) { return r.String(out); }
bool DirectValue(DirectReader& r, bool& out) { return r.Bool(out); }
bool DirectValue(DirectReader& r, std::int64_t& out) { return r.Int(out); }

bool DirectValue(DirectReader& r, DateTime& out) {
  std::string scratch;
  std::string_view text;
  if (!r.Text(text, scratch)) return false;
  auto parsed = util::ParseServiceTime(text);
  if (!parsed) return false;
  out = *parsed;
  return true;
}

}  // namespace vg::models
