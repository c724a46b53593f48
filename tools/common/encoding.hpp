// Text encodings the tools share beside util's (percent and form encoding live in util/url):
// random identifiers (hex digits from util/hex).
#pragma once

#include <string>
#include <string_view>

namespace vg::tools::common {

// `bytes` random bytes from the system's generator, written as lower-case hex.
std::string RandomHex(std::size_t bytes);
// A random version-4 UUID in its canonical text form.
std::string RandomUuid();

}  // namespace vg::tools::common
