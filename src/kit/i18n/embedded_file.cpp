/*
 * Finds an id by binary search, which relies on the ids being unique and sorted in the order
 * string_view compares them.
 */
#include "kit/i18n/embedded_file.hpp"

namespace vg::kit::i18n {

std::optional<std::string_view> CatalogueTable::Find(std::string_view id) const {
  std::size_t low = 0;
  std::size_t high = entries ? count : 0;
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const auto here = Id(mid);
    if (here == id) return Text(mid);
    if (here < id) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return std::nullopt;
}

}  // namespace vg::kit::i18n
