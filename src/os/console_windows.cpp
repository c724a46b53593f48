/*
 * Picks out the consoles that need attributes for colour and wraps them. A descriptor must have a
 * handle, the handle must be a console, and that console must not interpret escape sequences; the
 * attributes found at that moment are kept for a later reset.
 */
#include "os/console.hpp"

#include <io.h>
#include <windows.h>

#include "os/descriptors.hpp"

namespace vg::os {
namespace {

class WindowsConsole : public AttributeConsole {
 public:
  // Borrows the descriptor and handle without closing them, so `fd` must stay open while this
  // object is in use.
  WindowsConsole(int fd, HANDLE handle, WORD initial) : fd_(fd), handle_(handle), initial_(initial) {}
  // The bytes go to the console as they are: its output code page is UTF-8.
  int Write(std::string_view text) override { return WriteAll(fd_, text.data(), text.size()); }
  std::uint16_t InitialAttributes() const override { return initial_; }
  void SetAttributes(std::uint16_t attributes) override { SetConsoleTextAttribute(handle_, attributes); }

 private:
  int fd_;
  HANDLE handle_;
  WORD initial_;
};

}  // namespace

std::unique_ptr<AttributeConsole> OpenAttributeConsole(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which rules those out.
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return nullptr;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handle, &info)) return nullptr;
  return std::make_unique<WindowsConsole>(fd, handle, info.wAttributes);
}

}  // namespace vg::os
