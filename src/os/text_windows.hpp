// What the Windows implementations share: UTF-8 and UTF-16 text, and the system's error codes
// as errno values.
#pragma once

#include <string>
#include <string_view>

namespace vg::os::windows {

// UTF-16 from UTF-8 and back; an invalid sequence becomes U+FFFD.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

// The errno value closest to a GetLastError() code.
int ErrnoOf(unsigned long code);

// The errno of the last failed call of this thread.
int LastErrno();

}  // namespace vg::os::windows
