#include "kit/i18n/catalogue_scan.hpp"

#include <array>

#include "util/utf8.hpp"

namespace vg::kit::i18n {
namespace {

// Bytes a string holds as they are: no quote, backslash, control or non-ASCII byte.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  // Consumes `c` after optional white space.
  bool Take(char c) {
    SkipSpace();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool AtEnd() {
    SkipSpace();
    return pos_ == s_.size();
  }

  // A JSON string after optional white space.
  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (pos_ < s_.size()) {
      // The run of plain bytes up to the next quote, backslash, control or non-ASCII byte.
      const std::size_t begin = pos_;
      while (pos_ < s_.size() && kPlain[static_cast<unsigned char>(s_[pos_])]) ++pos_;
      out.append(s_, begin, pos_ - begin);
      if (pos_ == s_.size()) return std::nullopt;
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) return std::nullopt;
      if (c >= 0x80) {
        std::size_t length = 1;
        if (!util::DecodeUtf8(s_, pos_, length)) return std::nullopt;
        out.append(s_, pos_, length);
        pos_ += length;
        continue;
      }
      if (!Escape(out)) return std::nullopt;
    }
    return std::nullopt;
  }

 private:
  // After a backslash: one escape, appended to `out` in UTF-8.
  bool Escape(std::string& out) {
    ++pos_;
    if (pos_ >= s_.size()) return false;
    const char e = s_[pos_++];
    switch (e) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    auto code = Hex4();
    if (!code) return false;
    char32_t cp = *code;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (pos_ + 1 >= s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') return false;
      pos_ += 2;
      auto low = Hex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
    }
    util::AppendUtf8(out, cp);
    return true;
  }

  std::optional<char32_t> Hex4() {
    if (pos_ + 4 > s_.size()) return std::nullopt;
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_++];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= h - '0';
      else if (h >= 'a' && h <= 'f') v |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') v |= h - 'A' + 10;
      else return std::nullopt;
    }
    return v;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

// One {"id": ..., "translation": ..., other text members} object.
std::optional<std::pair<std::string, std::string>> Entry(Scanner& in) {
  if (!in.Take('{')) return std::nullopt;
  std::optional<std::string> id;
  std::string text;
  if (!in.Take('}')) {
    do {
      auto key = in.String();
      if (!key || !in.Take(':')) return std::nullopt;
      auto value = in.String();
      if (!value) return std::nullopt;
      if (*key == "id") id = std::move(*value);
      else if (*key == "translation") text = std::move(*value);
    } while (in.Take(','));
    if (!in.Take('}')) return std::nullopt;
  }
  if (!id || id->empty()) return std::nullopt;
  return std::pair{std::move(*id), std::move(text)};
}

}  // namespace

std::optional<CatalogueEntries> ScanCatalogue(std::string_view json) {
  Scanner in(json);
  if (!in.Take('[')) return std::nullopt;
  CatalogueEntries entries;
  if (!in.Take(']')) {
    do {
      auto entry = Entry(in);
      if (!entry) return std::nullopt;
      entries.push_back(std::move(*entry));
    } while (in.Take(','));
    if (!in.Take(']')) return std::nullopt;
  }
  if (!in.AtEnd()) return std::nullopt;
  return entries;
}

}  // namespace vg::kit::i18n
