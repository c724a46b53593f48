// The JSON writer. The first byte picks the case ('0' + index into kCases):
//   a document: what the writer makes of a parsed document parses back to the same value, in
//   compact and indented form, and holds no raw <, >, &, U+2028 or U+2029;
//   a string: any bytes written as a JSON string parse back to those bytes with every byte
//   that is not part of valid UTF-8 read as U+FFFD;
//   numbers: every 8 bytes as a double are written in a form that reads back to that double.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support.hpp"
#include "models/json_codec.hpp"
#include "util/json_writer.hpp"
#include "util/utf8.hpp"

namespace {

using namespace vg;
using fuzz::Check;

bool HasRawSpecials(std::string_view text) {
  return text.find_first_of("<>&") != std::string_view::npos || text.find("\xE2\x80\xA8") != std::string_view::npos ||
         text.find("\xE2\x80\xA9") != std::string_view::npos;
}

void Document(std::string_view input) {
  auto doc = models::ParseJson(input);
  if (!doc) return;
  for (int indent : {0, 2, 4}) {
    const std::string out = util::WriteJson(*doc, indent);
    Check(!HasRawSpecials(out), "the writer left a character raw that it must escape", out);
    auto back = models::ParseJson(out);
    Check(back.ok(), "the writer's output does not parse", out, back ? "" : back.error().text());
    Check(*back == *doc, "the writer's output parses to another value", input, out);
  }
}

// The reading of invalid UTF-8 the writer promises: U+FFFD for every byte outside a valid sequence.
std::string Repaired(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t length = 1;
    if (util::DecodeUtf8(bytes, i, length)) {
      out.append(bytes.substr(i, length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += length;
  }
  return out;
}

void String(std::string_view bytes) {
  const std::string quoted = util::JsonQuote(bytes);
  Check(!HasRawSpecials(quoted), "a quoted string holds a character raw that must be escaped", bytes, quoted);
  auto back = models::ParseJson(quoted);
  Check(back.ok() && back->is_string(), "a quoted string does not parse", bytes, quoted);
  Check(back->get_ref<const std::string&>() == Repaired(bytes), "a quoted string reads back as other text", bytes,
        quoted);
}

void Numbers(std::string_view bytes) {
  for (std::size_t i = 0; i + sizeof(double) <= bytes.size(); i += sizeof(double)) {
    double value = 0;
    std::memcpy(&value, bytes.data() + i, sizeof value);
    const std::string text = util::JsonNumber(value);
    auto back = models::ParseJson(text);
    Check(back.ok(), "a number's form does not parse", text);
    if (!std::isfinite(value)) {
      Check(back->is_null(), "a number without JSON form is not null", text);
      continue;
    }
    Check(back->is_number() && back->get<double>() == value, "a number reads back as another", text);
  }
}

using Case = void (*)(std::string_view);
constexpr Case kCases[] = {Document, String, Numbers};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kCases, data, size);
  return 0;
}
