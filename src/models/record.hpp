// The member table of a wire record. A record lists its JSON members once, in Fields(), and
// every reader and writer is driven by that table:
//
//   struct Thing {
//     std::string Name;
//     static constexpr auto Fields() { return std::tuple{Member("name", &Thing::Name)}; }
//   };
#pragma once

#include <string_view>

namespace vg::models {

// Whether a member is left out when its value is empty ("" , false, 0, absent, empty list).
enum class Omit { kNever, kIfEmpty };

template <class R, class M>
struct Field {
  std::string_view name;
  M R::*member;
  Omit omit;
};

template <class R, class M>
constexpr Field<R, M> Member(std::string_view name, M R::*member, Omit omit = Omit::kIfEmpty) {
  return Field<R, M>{name, member, omit};
}

template <class T>
concept Record = requires {
  T::Fields();
};

}  // namespace vg::models
