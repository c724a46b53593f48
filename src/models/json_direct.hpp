// Decoding records straight from the JSON text, with no document tree in between: the listing
// pages are thousands of records, and building a tree of them costs more than everything else
// the client does with a page.
//
// The reader takes only plain, well-formed input of the record's shape and gives up (nullopt)
// on anything else: a member of the wrong type, a member given twice, bytes that are not UTF-8,
// an integer beyond 18 digits, a fraction or an exponent where an
// integer belongs, an exponent anywhere, an escaped or non-ASCII member name in a record, deep
// nesting, a byte-order mark, trailing text (a NUL byte too). A lone surrogate escape reads as
// U+FFFD, as in the tree (util/json_text). The caller then decodes through the tree, which
// words the error or repairs the text exactly as it always has. Whenever this reader answers,
// its value is the one the tree gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "models/date_time.hpp"
#include "models/record.hpp"
#include "util/json_scan.hpp"

namespace vg::models {

// The cursor: the quick readers' one tokeniser, with its default depth limit (64) and \u escapes
// decoded.
using DirectReader = util::JsonScanner;

// The most elements a list of the service's may hold: a page asks for 50 and the service gives
// at most 100, and a body of tiny elements would otherwise decode into records hundreds of times
// its size. Both readers refuse more.
inline constexpr std::size_t kMaxListLength = 10000;
// The most values the tree reader builds for one answer: room for kMaxListLength records of
// fifty values each.
inline constexpr std::size_t kMaxTreeValues = 500000;

// The overloads mirror the tree reader's ReadValue: one per member type a record may have.
bool DirectValue(DirectReader& r, std::string& out);
bool DirectValue(DirectReader& r, bool& out);
bool DirectValue(DirectReader& r, std::int64_t& out);
bool DirectValue(DirectReader& r, DateTime& out);
template <class T>
bool DirectValue(DirectReader& r, std::optional<T>& out);
template <class T>
bool DirectValue(DirectReader& r, std::vector<T>& out);
template <Record R>
bool DirectValue(DirectReader& r, R& out);

// A value that may be null, which resets the target.
template <class T>
bool DirectRead(DirectReader& r, T& out) {
  if (r.Null()) {
    out = T{};
    return true;
  }
  return DirectValue(r, out);
}

template <class T>
bool DirectValue(DirectReader& r, std::optional<T>& out) {
  T value{};
  if (!DirectValue(r, value)) return false;
  out = std::move(value);
  return true;
}

template <class T>
bool DirectValue(DirectReader& r, std::vector<T>& out) {
  if (!r.Open('[')) return false;
  out.clear();
  if (!r.Take(']')) {
    do {
      if (out.size() == kMaxListLength) return false;  // the tree reader words the refusal
      out.emplace_back();
      if (!DirectRead(r, out.back())) return false;
    } while (r.Take(','));
    if (!r.Take(']')) return false;
  }
  r.Close();
  return true;
}

// Reads the member at `index` of the record's table.
template <Record R, std::size_t... I>
bool DirectMember(DirectReader& r, R& out, std::size_t index, std::index_sequence<I...>) {
  constexpr auto fields = R::Fields();
  bool ok = false;
  (void)((index == I && (ok = DirectRead(r, out.*(std::get<I>(fields).member)), true)) || ...);
  return ok;
}

template <Record R>
bool DirectValue(DirectReader& r, R& out) {
  constexpr std::size_t kCount = std::tuple_size_v<decltype(R::Fields())>;
  static_assert(kCount <= 64, "one bit per member marks the members read");
  static constexpr auto kNames =
      std::apply([](const auto&... field) { return std::array<std::string_view, kCount>{field.name...}; }, R::Fields());
  if (!r.Open('{')) return false;
  if (!r.Take('}')) {
    // The tree keeps one value of a member given twice; giving up leaves that to it.
    std::uint64_t seen = 0;
    // The service writes the members in the table's order, so the one after the last is tried first.
    std::size_t next = 0;
    do {
      std::string_view key;
      if (!r.Key(key)) return false;
      std::size_t index = next;
      if (index == kCount || kNames[index] != key) {
        index = 0;
        while (index < kCount && kNames[index] != key) ++index;
      }
      if (index == kCount) {
        if (!r.Skip()) return false;
        continue;
      }
      const std::uint64_t bit = std::uint64_t{1} << index;
      if ((seen & bit) != 0 || !DirectMember(r, out, index, std::make_index_sequence<kCount>{})) return false;
      seen |= bit;
      next = index + 1;
    } while (r.Take(','));
    if (!r.Take('}')) return false;
  }
  r.Close();
  return true;
}

// The value the text holds, or nullopt when the direct reader gives up on it.
template <class T>
std::optional<T> DecodeDirect(std::string_view text) {
  try {
    DirectReader r(text);
    T value{};
    if (!DirectRead(r, value) || !r.AtEnd()) return std::nullopt;
    return value;
  } catch (const std::bad_alloc&) {
    throw;  // running out of memory is the run's crash: a second reader would only run out again
  } catch (const std::exception&) {
    return std::nullopt;  // the tree reader words anything else
  }
}

}  // namespace vg::models
