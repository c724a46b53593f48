#include "util/json_scan.hpp"

#include "util/ascii_scan.hpp"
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
  char32_t cp = 0;
  if (!Hex4(cp)) return false;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (pos_ + 1 >= s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') return false;
    pos_ += 2;
    char32_t low = 0;
    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  AppendUtf8(out, cp);
  return true;
}

bool JsonScanner::Hex4(char32_t& value) {
  if (pos_ + 4 > s_.size()) return false;
  value = 0;
  for (int i = 0; i < 4; ++i) {
    const char h = s_[pos_++];
    value <<= 4;
    if (h >= '0' && h <= '9') value |= h - '0';
    else if (h >= 'a' && h <= 'f') value |= h - 'a' + 10;
    else if (h >= 'A' && h <= 'F') value |= h - 'A' + 10;
    else return false;
  }
  return true;
}

}  // namespace vg::util
