/*
 * Turns the limit and start query texts into a PageSpec and refuses a bad one with an error that
 * names the parameter.
 */
#include "simulator/paging.hpp"

#include <charconv>

#include "simulator/model.hpp"

namespace vg::tools::simulator {
namespace {

template <class N>
std::optional<N> ParseNumber(const std::string& text) {
  N value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters fail, as do empty text and a number too large for N; for the unsigned
  // start token a minus sign fails too.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

util::Result<PageSpec> ParsePageSpec(const std::optional<std::string>& limit, const std::optional<std::string>& start,
                                     int default_limit) {
  PageSpec rule;
  rule.limit = default_limit;
  if (limit) {
    const auto n = ParseNumber<int>(*limit);
    // Refused, not cut down: 101 is an error.
    if (!n || *n < 1 || *n > kMaxPageSize) {
      return Refuse(400, "invalid_limit", "The limit must be a whole number from 1 to 100.", "limit", "parameter");
    }
    rule.limit = *n;
  }
  if (start) {
    const auto n = ParseNumber<std::uint64_t>(*start);
    if (!n) return Refuse(400, "invalid_start", "The start token is not valid.", "start", "parameter");
    rule.start = *n;
  }
  return rule;
}

}  // namespace vg::tools::simulator
