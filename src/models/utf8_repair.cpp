/*
 * Finds the lead byte's row in a table, then checks the length, the second byte and the remaining
 * ones against it.
 */
#include "models/utf8_repair.hpp"

namespace vg::models {

std::size_t WellFormedUtf8Length(std::string_view text, std::size_t i) {
  struct Lead {
    unsigned char first, last;  // range of the lead byte
    std::size_t length;
    unsigned char second_low, second_high;  // range of the byte after it (overlongs, surrogates)
  };
  static constexpr Lead kLeads[] = {
      {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
      {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
      {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
  };
  // i must lie inside the text, because byte(0) is read before the length check.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  if (byte(0) < 0x80) return 1;
  for (const auto& lead : kLeads) {
    if (byte(0) < lead.first || byte(0) > lead.last) continue;
    // Must come before byte(1), or a sequence cut off by the end would be read past it.
    if (i + lead.length > text.size()) return 0;
    if (byte(1) < lead.second_low || byte(1) > lead.second_high) return 0;
    for (std::size_t k = 2; k < lead.length; ++k) {
      if ((byte(k) & 0xC0) != 0x80) return 0;
    }
    return lead.length;
  }
  // A stray continuation byte such as 0x80 matches no row and ends here.
  return 0;
}

}  // namespace vg::models
