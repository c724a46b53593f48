#include "os/environment.hpp"

#include <windows.h>

#include "os/text_windows.hpp"

namespace vg::os {

// The process's block of UTF-16 values, not the C library's copy in the ANSI code page, which
// loses every character outside it.
std::string Getenv(const char* name) {
  const std::wstring wide_name = windows::Widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};
    if (n < value.size()) {
      value.resize(n);
      return windows::Narrow(value);
    }
    value.resize(n);
  }
}

int Setenv(const char* name, const char* value) {
  if (SetEnvironmentVariableW(windows::Widen(name).c_str(), windows::Widen(value).c_str())) return 0;
  return windows::LastErrno();
}

}  // namespace vg::os
