// What kind of build the tests run in, for the few cases whose measure of memory or address
// space only holds for the program running natively on its own.
#pragma once

namespace vg::test {

// A sanitizer reserves far more address space, and keeps far more memory, than the program itself.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
inline constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitized = false;
#endif

// Under a user-mode emulator a program's limits and memory are the emulator's: its code buffer
// alone is larger, and a limit the program sets for itself is not applied.
#if defined(VG_TEST_EMULATED)
inline constexpr bool kEmulated = true;
#else
inline constexpr bool kEmulated = false;
#endif

}  // namespace vg::test
