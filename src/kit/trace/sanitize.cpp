#include "kit/trace/sanitize.hpp"

#include <re2/re2.h>

namespace vg::kit::trace {
namespace {

// The patterns are matched byte by byte: a stray byte that is not UTF-8 inside a secret
// must not end the match early and leave the rest of the secret readable.
RE2::Options ByteWise() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  return options;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  // Three passes, each replacing every match. The rest of a header line includes the
  // carriage return that ends it, so a masked line ends with a bare line feed.
  // Header names arrive canonical (Set-Cookie, X-Api-Key) from the dumps.
  static const RE2 header(R"re((?m)^(Authorization|X-Auth\S*|Cookie|Set-Cookie|X-Api-Key): .*)re", ByteWise());
  static const RE2 form(R"re((?i)(password|token|apikey|api_key|passcode|secret)=[^&]*(&|$))re", ByteWise());
  // A JSON value is masked as the whole string it is, escapes included, so that a secret holding a
  // comma or an escaped quote does not stay readable past them; the match then runs on to the last
  // quote before the next comma, and a value that is no whole string falls back to that alone.
  // Blanks may stand on either side of the colon; the mask is written without them.
  static const RE2 json(R"re((?i)"([^"]*(password|token|apikey|api_key|passcode|secret)[^"_]*)"\s*:\s*)re"
                        R"re((?:"(?:[^"\\]|\\(?s:.))*"(?:[^,]*")?|"[^,]*"))re",
                        ByteWise());
  static const std::string header_out = std::string("\\1: ") + std::string(kPrivateDataPlaceholder);
  static const std::string form_out = std::string("\\1=") + std::string(kPrivateDataPlaceholder) + "\\2";
  static const std::string json_out = std::string("\"\\1\":\"") + std::string(kPrivateDataPlaceholder) + "\"";

  std::string out(text);
  RE2::GlobalReplace(&out, header, header_out);
  RE2::GlobalReplace(&out, form, form_out);
  RE2::GlobalReplace(&out, json, json_out);
  return out;
}

}  // namespace vg::kit::trace
