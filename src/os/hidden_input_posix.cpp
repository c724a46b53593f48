#include "os/hidden_input.hpp"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vg::os {
namespace {

// What the signal handler needs; written before the handler is installed and only read by it.
volatile sig_atomic_t g_consoleFd = -1;
struct termios g_savedMode;

extern "C" void RestoreAndExit(int) {
  if (g_consoleFd >= 0) tcsetattr(g_consoleFd, TCSANOW, &g_savedMode);
  _exit(2);
}

// Watches SIGINT and SIGTERM for as long as it lives.
class SignalWatch {
 public:
  SignalWatch(int fd, const struct termios& saved) {
    g_savedMode = saved;
    g_consoleFd = fd;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = RestoreAndExit;
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaction(SIGINT, &sa, &old_int_);
    sigaction(SIGTERM, &sa, &old_term_);
  }
  ~SignalWatch() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    g_consoleFd = -1;
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  struct sigaction old_int_;
  struct sigaction old_term_;
};

void DropLastCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

HiddenAnswer ReadHidden(int fd, cc_t eof_char) {
  HiddenAnswer answer;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {{}, false, errno};
    if (n == 0 || (eof_char != _POSIX_VDISABLE && static_cast<cc_t>(c) == eof_char)) {
      answer.ended = answer.text.empty();
      return answer;
    }
    switch (c) {
      case '\r': return answer;
      case '\n': break;
      case '\b':
      case 0x7F: DropLastCharacter(answer.text); break;
      default: answer.text += c;
    }
  }
}

}  // namespace

HiddenAnswer ReadWithoutEcho(int fd) {
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) return {{}, false, errno};
  SignalWatch watch(fd, saved);

  // Our own line editing replaces the console's: no echo, no canonical mode, and the carriage
  // return of the Enter key arrives as it is. Signals stay on so that an interrupt reaches the
  // watch.
  struct termios hidden = saved;
  hidden.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL | ICANON));
  hidden.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR));
  hidden.c_cc[VMIN] = 1;
  hidden.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &hidden) != 0) return {{}, false, errno};

  auto answer = ReadHidden(fd, saved.c_cc[VEOF]);
  tcsetattr(fd, TCSANOW, &saved);
  return answer;
}

}  // namespace vg::os
