/*
 * Orders version texts by splitting them at dots and comparing the pieces as numbers from the
 * left, where the first difference decides.
 */
#include "kit/plugin/compare_version.hpp"

#include <charconv>
#include <cstdint>
#include <vector>

namespace vg::kit::plugin {
namespace {

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    pieces.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return pieces;
    start = dot + 1;
  }
}

// An optionally signed decimal number filling the whole piece; anything else is 0.
std::int64_t Number(std::string_view piece) {
  // from_chars takes a minus but not a plus, so the plus is removed here; the digit test then
  // refuses +-5.
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    if (piece.empty() || piece.front() < '0' || piece.front() > '9') return 0;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // Trailing characters or an overflow give 0, so 3-beta counts as 0, not 3.
  return ec == std::errc() && end == piece.data() + piece.size() ? value : 0;
}

}  // namespace

int compareVersion(std::string_view first, std::string_view second) {
  const auto a = Split(first);
  const auto b = Split(second);
  // The longer text sets the count, so 1.2 equals 1.2.0 but is less than 1.2.1.
  const std::size_t count = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t x = i < a.size() ? Number(a[i]) : 0;
    const std::int64_t y = i < b.size() ? Number(b[i]) : 0;
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}

}  // namespace vg::kit::plugin
