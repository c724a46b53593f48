#include "os/hidden_input.hpp"

#include <io.h>
#include <windows.h>

#include "os/text_windows.hpp"

namespace vg::os {
namespace {

// What the interrupt handler needs; written before the handler is added and only read by it.
HANDLE g_console = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;

BOOL WINAPI RestoreAndExit(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  SetConsoleMode(g_console, g_savedMode);
  ExitProcess(2);
}

// Handlers run newest first, so this one comes before the run's own for as long as it lives.
class InterruptWatch {
 public:
  InterruptWatch(HANDLE console, DWORD saved) {
    g_console = console;
    g_savedMode = saved;
    SetConsoleCtrlHandler(RestoreAndExit, TRUE);
  }
  ~InterruptWatch() { SetConsoleCtrlHandler(RestoreAndExit, FALSE); }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
};

void DropLastCharacter(std::wstring& text) {
  if (!text.empty() && IS_LOW_SURROGATE(text.back())) text.pop_back();
  if (!text.empty()) text.pop_back();
}

constexpr wchar_t kEndOfInput = 0x1A;  // Ctrl-Z, the console's end-of-file character

HiddenAnswer ReadHidden(HANDLE console) {
  std::wstring typed;
  for (;;) {
    wchar_t c = 0;
    DWORD n = 0;
    if (!ReadConsoleW(console, &c, 1, &n, nullptr)) return {{}, false, windows::LastErrno()};
    if (n == 0 || c == kEndOfInput) return {windows::Narrow(typed), typed.empty(), 0};
    switch (c) {
      case L'\r': return {windows::Narrow(typed), false, 0};
      case L'\n': break;
      case L'\b':
      case 0x7F: DropLastCharacter(typed); break;
      default: typed += c;
    }
  }
}

}  // namespace

HiddenAnswer ReadWithoutEcho(int fd) {
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD saved = 0;
  if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &saved)) return {{}, false, windows::LastErrno()};
  InterruptWatch watch(console, saved);

  // Our own line editing replaces the console's: no echo, no line mode. Processed input stays
  // on so that Ctrl-C reaches the watch.
  const DWORD hidden = (saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT)) | ENABLE_PROCESSED_INPUT;
  if (!SetConsoleMode(console, hidden)) return {{}, false, windows::LastErrno()};

  auto answer = ReadHidden(console);
  SetConsoleMode(console, saved);
  return answer;
}

}  // namespace vg::os
