// Text encodings the tools share: percent-encoding and form bodies, random identifiers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg::tools::common {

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
