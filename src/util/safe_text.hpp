// Text from outside the program (the service's answers, the command line) made harmless for a
// terminal before it is printed among the program's own output. A name chosen by someone else
// must not be able to move the cursor, clear the screen, retitle the window, hide text, break a
// table's columns or reorder what is read around it.
//
// Rendering, one character at a time:
//   line feed                              kept (a table cell's line break)
//   other C0 controls (U+0000-U+001F), DEL "\x" and two lower-case hex digits: ESC is \x1b,
//                                          tab is \x09
//   C1 controls (U+0080-U+009F)            "\u" and four lower-case hex digits: CSI is \u009b
//   bidirectional embeddings, overrides    the same: RLO is \u202e
//   and isolates (U+202A-U+202E,
//   U+2066-U+2069)
//   a byte that is not part of valid UTF-8 "\x" and its two hex digits
//   everything else                        kept, byte for byte
// A backslash already in the text is kept as it is: the rendering is for reading, not for
// decoding back. Colour sequences the program adds itself are applied after this, so they
// still work; JSON output does not go through here (its writer escapes on its own).
#pragma once

#include <string>
#include <string_view>

namespace vg::util {

std::string SafeText(std::string_view text);
// The same without a copy for the usual text, which needs no change: `text` itself, or the
// rendering kept in `storage` (the view lives as long as both).
std::string_view SafeText(std::string_view text, std::string& storage);

}  // namespace vg::util
