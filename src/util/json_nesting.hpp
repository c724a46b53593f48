// How deeply a JSON text nests arrays and objects, found without parsing it: parsers that must
// refuse deep documents can take their quick path when it is shallow enough.
#pragma once

#include <string_view>

namespace vg::util {

// The greatest number of arrays and objects open at once, counting brackets outside strings.
// On a well-formed prefix this is exactly the parser's nesting; after a syntax error it may
// count more than a parser reaches (a parser stops there), never less before it.
int JsonNesting(std::string_view text);

}  // namespace vg::util
