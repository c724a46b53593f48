#include "kit/configuration/host_file_scan.hpp"

#include <cstdint>
#include <functional>
#include <string>

#include "util/json_scan.hpp"

namespace vg::kit::configuration {
namespace {

// Far below the general parser's limit, so no file that the limit refuses is read here.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxDigits = 18;  // always within a 64-bit integer

// Members of the top level that a reader only checking the document still hands on.
struct Pick {
  const std::function<bool(std::string_view)>& want;
  const std::function<void(std::string_view, Json)>& take;
};

class Reader : util::JsonScanner {
 public:
  // \u escapes are left to the general parser.
  explicit Reader(std::string_view text) : JsonScanner(text, false) {}

  std::optional<Json> Document() {
    SkipSpace();
    if (!At('{')) return std::nullopt;
    Json doc;
    if (!Value(&doc, 0)) return std::nullopt;
    if (!AtEnd()) return std::nullopt;
    return doc;
  }

  // The top-level object's members, only those `want` names read into values.
  bool Members(const Pick& pick) {
    SkipSpace();
    return At('{') && Object(nullptr, 1, &pick) && AtEnd();
  }

 private:
  // Each reader writes its value to `out`, or only checks it when `out` is null.
  bool Value(Json* out, int depth) {
    SkipSpace();
    if (pos_ >= s_.size()) return false;
    switch (s_[pos_]) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        if (out) *out = std::move(text);
        return true;
      }
      case 't': return Literal("true", out, Json(true));
      case 'f': return Literal("false", out, Json(false));
      case 'n': return Literal("null", out, Json(nullptr));
      default: return Number(out);
    }
  }

  // With `pick` (and no `out`), the members it wants are read and handed to it.
  bool Object(Json* out, int depth, const Pick* pick = nullptr) {
    if (depth > kMaxDepth) return false;
    ++pos_;
    if (out) *out = Json::object();
    if (Take('}')) return true;
    do {
      std::string key;
      if (!String(key) || !Take(':')) return false;
      Json value;
      const bool picked = !out && pick && pick->want(key);
      if (!Value(out || picked ? &value : nullptr, depth)) return false;
      if (out) {
        (*out)[std::move(key)] = std::move(value);
      } else if (picked) {
        pick->take(key, std::move(value));
      }
    } while (Take(','));
    return Take('}');
  }

  bool Array(Json* out, int depth) {
    if (depth > kMaxDepth) return false;
    ++pos_;
    if (out) *out = Json::array();
    if (Take(']')) return true;
    do {
      Json value;
      if (!Value(out ? &value : nullptr, depth)) return false;
      if (out) out->push_back(std::move(value));
    } while (Take(','));
    return Take(']');
  }

  bool Literal(std::string_view word, Json* out, Json value) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    if (out) *out = std::move(value);
    return true;
  }

  // An integer: the general parser keeps one without a sign as unsigned.
  bool Number(Json* out) {
    const bool negative = At('-');
    if (negative) ++pos_;
    const std::size_t first = pos_;
    std::uint64_t value = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') value = value * 10 + (s_[pos_++] - '0');
    const std::size_t digits = pos_ - first;
    if (digits == 0 || digits > kMaxDigits || (digits > 1 && s_[first] == '0')) return false;
    if (At('.') || At('e') || At('E')) return false;
    if (!out) return true;
    if (negative) {
      *out = -static_cast<std::int64_t>(value);
    } else {
      *out = value;
    }
    return true;
  }
};

}  // namespace

std::optional<Json> ScanHostFile(std::string_view bytes) { return Reader(bytes).Document(); }

bool ScanHostFileMembers(std::string_view bytes, const std::function<bool(std::string_view)>& want,
                         const std::function<void(std::string_view, Json)>& take) {
  return Reader(bytes).Members(Pick{want, take});
}

}  // namespace vg::kit::configuration
