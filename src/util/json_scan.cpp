#include "util/json_scan.hpp"

#include "util/ascii_scan.hpp"
#include "util/json_text.hpp"
#include "util/utf8.hpp"

namespace vg::util {

void JsonScanner::SkipSpace() {
  while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
}

bool JsonScanner::Take(char c) {
  SkipSpace();
  if (!At(c)) return false;
  ++pos_;
  return true;
}

bool JsonScanner::AtEnd() {
  SkipSpace();
  return pos_ == s_.size();
}

bool JsonScanner::String(std::string& out) {
  if (!Take('"')) return false;
  while (pos_ < s_.size()) {
    // The run of plain bytes up to the next quote, backslash, control or non-ASCII byte.
    const std::size_t begin = pos_;
    pos_ += PlainJsonInputRun(s_.substr(pos_));
    out.append(s_, begin, pos_ - begin);
    if (pos_ == s_.size()) return false;
    const auto c = static_cast<unsigned char>(s_[pos_]);
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c < 0x20) return false;
    if (c >= 0x80) {
      std::size_t length = 1;
      if (!DecodeUtf8(s_, pos_, length)) return false;
      out.append(s_, pos_, length);
      pos_ += length;
      continue;
    }
    if (!Escape(out)) return false;
  }
  return false;
}

// After a backslash: one escape, appended to `out` in UTF-8.
bool JsonScanner::Escape(std::string& out) {
  ++pos_;
  if (pos_ >= s_.size()) return false;
  constexpr std::string_view kFrom = "\"\\/bfnrt";
  constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
  const char e = s_[pos_++];
  if (const auto at = kFrom.find(e); at != std::string_view::npos) {
    out += kTo[at];
    return true;
  }
  if (e != 'u' || !unicode_escapes_) return false;
  // Catalogues are this reader's only text with \u escapes, and their full parser refuses a
  // lone surrogate: so does this reader, to leave the error to it.
  const auto cp = UnicodeEscape(s_, pos_, false);
  if (!cp) return false;
  AppendUtf8(out, *cp);
  return true;
}

}  // namespace vg::util
