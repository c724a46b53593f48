#include "kit/trace/sanitize.hpp"

#include <charconv>

#include <re2/re2.h>

#include "kit/trace/secrets.hpp"

namespace vg::kit::trace {
namespace {

// The words that make a member or parameter name one whose value is a secret.
constexpr std::string_view kSecretWords = "password|token|apikey|api_key|passcode|secret";
// A JSON member named authorization carries a header's credentials too.
constexpr std::string_view kSecretMemberWords = "password|token|apikey|api_key|passcode|secret|authorization";

// A JSON value is masked as the whole string it is, escapes included, so that a secret holding a
// comma or an escaped quote does not stay readable past them; the match then runs on to the last
// quote before the next comma, and a value that is no whole string falls back to that alone.
constexpr std::string_view kJsonValue = R"re((?:"(?:[^"\\]|\\(?s:.))*"(?:[^,]*")?|"[^,]*"))re";

// The patterns are matched byte by byte: a stray byte that is not UTF-8 inside a secret
// must not end the match early and leave the rest of the secret readable.
RE2::Options ByteWise() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  return options;
}

std::string Pattern(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const auto part : parts) out += part;
  return out;
}

// The inside of a JSON string with its escapes read; a character beyond ASCII that an escape
// names becomes "?", which no secret word holds.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    unsigned code = 0;
    if (c == 'u' && i + 4 < s.size()) {
      const char* digits = s.data() + i + 1;
      const auto read = std::from_chars(digits, digits + 4, code, 16);
      out += read.ptr == digits + 4 && code < 0x80 ? static_cast<char>(code) : '?';
      i += 4;
    } else {
      out += c;  // \" \\ \/ stand for themselves; the letter of a control escape makes no secret word
    }
  }
  return out;
}

// Members whose name is written with escapes ("refresh_\u0074oken"): the name is read, and the
// value masked when the name read is a secret's.
void MaskEscapedNames(std::string& text) {
  if (text.find('\\') == std::string::npos) return;
  static const RE2 member(Pattern({R"re("((?:[^"\\]|\\.)*\\.(?:[^"\\]|\\.)*)"\s*:\s*)re", kJsonValue}), ByteWise());
  static const RE2 secret_name(Pattern({"(?i)(", kSecretMemberWords, ")[^_]*$"}), ByteWise());
  std::string out;
  const re2::StringPiece input(text);
  re2::StringPiece groups[2];
  std::size_t done = 0;
  while (done < text.size() && member.Match(input, done, input.size(), RE2::UNANCHORED, groups, 2)) {
    const auto start = static_cast<std::size_t>(groups[0].data() - input.data());
    const auto end = start + groups[0].size();
    out.append(text, done, start - done);
    const std::string_view name(groups[1].data(), groups[1].size());
    if (RE2::PartialMatch(Unescape(name), secret_name)) {
      out.append("\"").append(name).append("\":\"").append(kPrivateDataPlaceholder).append("\"");
    } else {
      out.append(text, start, end - start);
    }
    done = end;
  }
  if (done < text.size()) out.append(text, done, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string Sanitize(std::string_view text) {
  // Three passes, each replacing every match. The rest of a header line includes the
  // carriage return that ends it, so a masked line ends with a bare line feed.
  // Header names arrive canonical (Set-Cookie, X-Api-Key) from the dumps.
  static const RE2 header(R"re((?m)^(Authorization|X-Auth\S*|Cookie|Set-Cookie|X-Api-Key): .*)re", ByteWise());
  static const RE2 form(Pattern({"(?i)(", kSecretWords, ")=[^&]*(&|$)"}), ByteWise());
  // Blanks may stand on either side of the colon; the mask is written without them.
  static const RE2 json(Pattern({R"re((?i)"([^"]*()re", kSecretMemberWords, R"re()[^"_]*)"\s*:\s*)re", kJsonValue}),
                        ByteWise());
  static const std::string header_out = std::string("\\1: ") + std::string(kPrivateDataPlaceholder);
  static const std::string form_out = std::string("\\1=") + std::string(kPrivateDataPlaceholder) + "\\2";
  static const std::string json_out = std::string("\"\\1\":\"") + std::string(kPrivateDataPlaceholder) + "\"";

  // The session's own secrets first, by value: wherever they stand, under whatever name.
  std::string out = MaskSecrets(text);
  RE2::GlobalReplace(&out, header, header_out);
  RE2::GlobalReplace(&out, form, form_out);
  RE2::GlobalReplace(&out, json, json_out);
  MaskEscapedNames(out);
  return out;
}

}  // namespace vg::kit::trace
