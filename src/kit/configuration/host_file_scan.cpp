#include "kit/configuration/host_file_scan.hpp"

#include <cstdint>
#include <functional>
#include <string>

#include "util/json_scan.hpp"

namespace vg::kit::configuration {
namespace {

// Far below the general parser's limit, so no file that the limit refuses is read here.
constexpr int kMaxDepth = 32;

// Members of the top level that a reader only checking the document still hands on.
struct Pick {
  const std::function<bool(std::string_view)>& want;
  const std::function<void(std::string_view, Json)>& take;
};

class Reader {
 public:
  // \u escapes are left to the general parser.
  explicit Reader(std::string_view text) : scan_(text, {.max_depth = kMaxDepth, .unicode_escapes = false}) {}

  std::optional<Json> Document() {
    if (!scan_.Next('{')) return std::nullopt;
    Json doc;
    if (!Value(&doc) || !scan_.AtEnd()) return std::nullopt;
    return doc;
  }

  // The top-level object's members, only those `want` names read into values.
  bool Members(const Pick& pick) { return scan_.Next('{') && Object(nullptr, &pick) && scan_.AtEnd(); }

 private:
  // Each reader writes its value to `out`, or only checks it when `out` is null.
  bool Value(Json* out) {
    if (scan_.Next('{')) return Object(out);
    if (scan_.Next('[')) return Array(out);
    if (scan_.Next('"')) {
      std::string text;
      if (!scan_.String(text)) return false;
      if (out) *out = std::move(text);
      return true;
    }
    if (scan_.Next('t')) return Literal("true", out, Json(true));
    if (scan_.Next('f')) return Literal("false", out, Json(false));
    if (scan_.Next('n')) return Literal("null", out, Json(nullptr));
    return Number(out);
  }

  // With `pick` (and no `out`), the members it wants are read and handed to it.
  bool Object(Json* out, const Pick* pick = nullptr) {
    if (!scan_.Open('{')) return false;
    if (out) *out = Json::object();
    if (!scan_.Take('}')) {
      do {
        std::string key;
        if (!scan_.String(key) || !scan_.Take(':')) return false;
        Json value;
        const bool picked = !out && pick && pick->want(key);
        if (!Value(out || picked ? &value : nullptr)) return false;
        if (out) {
          (*out)[std::move(key)] = std::move(value);
        } else if (picked) {
          pick->take(key, std::move(value));
        }
      } while (scan_.Take(','));
      if (!scan_.Take('}')) return false;
    }
    scan_.Close();
    return true;
  }

  bool Array(Json* out) {
    if (!scan_.Open('[')) return false;
    if (out) *out = Json::array();
    if (!scan_.Take(']')) {
      do {
        Json value;
        if (!Value(out ? &value : nullptr)) return false;
        if (out) out->push_back(std::move(value));
      } while (scan_.Take(','));
      if (!scan_.Take(']')) return false;
    }
    scan_.Close();
    return true;
  }

  bool Literal(std::string_view word, Json* out, Json value) {
    if (!scan_.Literal(word)) return false;
    if (out) *out = std::move(value);
    return true;
  }

  // An integer: the general parser keeps one without a sign as unsigned.
  bool Number(Json* out) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!scan_.Integer(negative, magnitude)) return false;
    if (!out) return true;
    if (negative) {
      *out = -static_cast<std::int64_t>(magnitude);
    } else {
      *out = magnitude;
    }
    return true;
  }

  util::JsonScanner scan_;
};

}  // namespace

std::optional<Json> ScanHostFile(std::string_view bytes) { return Reader(bytes).Document(); }

bool ScanHostFileMembers(std::string_view bytes, const std::function<bool(std::string_view)>& want,
                         const std::function<void(std::string_view, Json)>& take) {
  return Reader(bytes).Members(Pick{want, take});
}

}  // namespace vg::kit::configuration
