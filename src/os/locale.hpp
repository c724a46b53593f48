// The user's locale and the system's Unicode case tables.
#pragma once

#include <string>

namespace vg::os {

// The locale name of the user's environment with "-" between its parts (de-DE), without an
// encoding; empty when there is none or it names no language (C, POSIX).
std::string UserLocaleName();

// A code point in lower or upper case by the system's Unicode tables, independent of the
// process's own locale; only ASCII letters change when the system has no such tables.
char32_t ToLower(char32_t c);
char32_t ToUpper(char32_t c);

}  // namespace vg::os
