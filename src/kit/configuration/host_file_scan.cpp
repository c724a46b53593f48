#include "kit/configuration/host_file_scan.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "util/utf8.hpp"

namespace vg::kit::configuration {
namespace {

// Far below the general parser's limit, so no file that the limit refuses is read here.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxDigits = 18;  // always within a 64-bit integer

// Bytes a string holds as they are: no quote, backslash, control or non-ASCII byte.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<Json> Document() {
    SkipSpace();
    if (!At('{')) return std::nullopt;
    Json doc;
    if (!Value(doc, 0)) return std::nullopt;
    SkipSpace();
    if (pos_ != s_.size()) return std::nullopt;
    return doc;
  }

 private:
  bool At(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool Take(char c) {
    SkipSpace();
    if (!At(c)) return false;
    ++pos_;
    return true;
  }
  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }

  bool Value(Json& out, int depth) {
    SkipSpace();
    if (pos_ >= s_.size()) return false;
    switch (s_[pos_]) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't': return Literal("true", out, Json(true));
      case 'f': return Literal("false", out, Json(false));
      case 'n': return Literal("null", out, Json(nullptr));
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++pos_;
    out = Json::object();
    if (Take('}')) return true;
    do {
      SkipSpace();
      std::string key;
      if (!String(key) || !Take(':')) return false;
      Json value;
      if (!Value(value, depth)) return false;
      out[std::move(key)] = std::move(value);
    } while (Take(','));
    return Take('}');
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    ++pos_;
    out = Json::array();
    if (Take(']')) return true;
    do {
      Json value;
      if (!Value(value, depth)) return false;
      out.push_back(std::move(value));
    } while (Take(','));
    return Take(']');
  }

  bool Literal(std::string_view word, Json& out, Json value) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    out = std::move(value);
    return true;
  }

  // An integer: the general parser keeps one without a sign as unsigned.
  bool Number(Json& out) {
    const bool negative = At('-');
    if (negative) ++pos_;
    const std::size_t first = pos_;
    std::uint64_t value = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') value = value * 10 + (s_[pos_++] - '0');
    const std::size_t digits = pos_ - first;
    if (digits == 0 || digits > kMaxDigits || (digits > 1 && s_[first] == '0')) return false;
    if (At('.') || At('e') || At('E')) return false;
    if (negative) {
      out = -static_cast<std::int64_t>(value);
    } else {
      out = value;
    }
    return true;
  }

  bool String(std::string& out) {
    if (!At('"')) return false;
    ++pos_;
    while (pos_ < s_.size()) {
      const std::size_t begin = pos_;
      while (pos_ < s_.size() && kPlain[static_cast<unsigned char>(s_[pos_])]) ++pos_;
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
        if (!util::DecodeUtf8(s_, pos_, length)) return false;
        out.append(s_, pos_, length);
        pos_ += length;
        continue;
      }
      if (!Escape(out)) return false;
    }
    return false;
  }

  // After a backslash: one escape other than \u, which the general parser handles.
  bool Escape(std::string& out) {
    if (pos_ + 1 >= s_.size()) return false;
    constexpr std::string_view kFrom = "\"\\/bfnrt";
    constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    const auto at = kFrom.find(s_[pos_ + 1]);
    if (at == std::string_view::npos) return false;
    out += kTo[at];
    pos_ += 2;
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<Json> ScanHostFile(std::string_view bytes) { return Reader(bytes).Document(); }

}  // namespace vg::kit::configuration
