// Text encodings the tools share: base64 (standard and URL-safe), percent-encoding and
// form bodies, random identifiers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg::tools::common {

// Standard alphabet with padding (HTTP Basic credentials).
std::string Base64Encode(std::string_view bytes);
// URL-safe alphabet without padding (the pieces of a JSON Web Token).
std::string Base64UrlEncode(std::string_view bytes);
// Strict reverse of Base64UrlEncode: padding or a character outside the alphabet fails.
std::optional<std::string> Base64UrlDecode(std::string_view text);
// Reverse of Base64Encode; padding optional.
std::optional<std::string> Base64Decode(std::string_view text);

// Decodes %XX escapes; in a form body '+' also stands for a blank.
std::string PercentDecode(std::string_view text, bool plus_is_blank);
std::string PercentEncode(std::string_view text);

using FormFields = std::vector<std::pair<std::string, std::string>>;
// Parses "a=1&b=2" (application/x-www-form-urlencoded).
FormFields ParseForm(std::string_view body);
std::string EncodeForm(const FormFields& fields);
// The value of the last field named `name`, if any.
std::optional<std::string> FormValue(const FormFields& fields, std::string_view name);

// `bytes` random bytes from the system's generator, written as lower-case hex.
std::string RandomHex(std::size_t bytes);
// A random version-4 UUID in its canonical text form.
std::string RandomUuid();

}  // namespace vg::tools::common
