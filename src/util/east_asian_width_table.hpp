// The generated table of code points whose display width is not plain 1 (see
// scripts/gen-east-asian-width). Ranges are sorted, disjoint and inclusive; a code point in no
// range counts 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vg::util::detail {

enum class WidthClass : std::uint8_t {
  kZero,       // unassigned, non-printing or combining
  kWide,       // East Asian Wide or Fullwidth
  kAmbiguous,  // East Asian Ambiguous or private use: 2 in East Asian mode, else 1
};

struct WidthRange {
  char32_t first;
  char32_t last;
  WidthClass cls;
};

extern const WidthRange kWidthRanges[];
extern const std::size_t kWidthRangeCount;

}  // namespace vg::util::detail
