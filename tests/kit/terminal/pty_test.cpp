// Console behaviour on a real pseudo-terminal: the child process runs the UI with the terminal
// as its standard streams, the test plays the user on the other side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "kit/terminal/colors.hpp"
#include "kit/terminal/ui.hpp"

namespace vg::kit::terminal {
namespace {

// Hang guard only: a child that stops answering fails the test instead of blocking it.
constexpr auto kGiveUp = std::chrono::seconds(20);

void SetColorEnv(const char* current, const char* older) {
  current ? setenv("KAVEXCLOUD_COLOR", current, 1) : unsetenv("KAVEXCLOUD_COLOR");
  older ? setenv("LUMORA_COLOR", older, 1) : unsetenv("LUMORA_COLOR");
}

class PtyChild {
 public:
  // Runs `body` in a child process whose controlling terminal and standard streams are a new
  // pseudo-terminal; its return value is the exit status.
  explicit PtyChild(const std::function<int()>& body) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    std::cout.flush();
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
      if (slave_ > 2) close(slave_);
      const int status = body();
      std::cout.flush();
      std::cerr.flush();
      _exit(status);
    }
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& transcript() const { return transcript_; }

  // Reads what the child writes until `marker` has appeared.
  bool ReadUntil(const std::string& marker) {
    const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
    while (transcript_.find(marker) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      transcript_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Takes whatever the child has written so far without waiting.
  void Drain() {
    char buf[256];
    for (pollfd p{master_, POLLIN, 0}; poll(&p, 1, 0) > 0;) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      transcript_.append(buf, static_cast<std::size_t>(n));
    }
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The terminal's current mode (the test keeps its side open, so it outlives the child).
  termios Mode() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  // Waits until the child has switched the terminal's echo off; typing earlier would be echoed
  // by the terminal itself.
  bool WaitForEchoOff() const {
    const auto deadline = std::chrono::steady_clock::now() + kGiveUp;
    while (Mode().c_lflag & ECHO) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // The child's exit status, or -1 when a signal ended it.
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string transcript_;
};

// Runs `body` in a child whose standard output is a pipe; returns what it wrote.
std::string RunWithStdoutPipe(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    body();
    std::cout.flush();
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return out;
}

void SayOk() {
  InitColorSupport();
  NewStdUI()->Ok();
  std::cout << "<END>";
}

TEST(Console, ColoursFollowTheConsoleUnlessTheSettingDecides) {
  const char* on = "\x1B[32;1mOK\x1B[0m\r\n<END>";
  const char* off = "OK\r\n<END>";
  const struct {
    const char* current;
    const char* older;
    const char* no_color;
    const char* term;
    bool console;
    const char* printed;
  } cases[] = {
      {nullptr, nullptr, nullptr, "xterm", true, on},
      {nullptr, nullptr, nullptr, "xterm", false, "OK\n<END>"},
      {"false", nullptr, nullptr, "xterm", true, off},
      {nullptr, "false", nullptr, "xterm", true, off},
      {"true", nullptr, nullptr, "xterm", false, "\x1B[32;1mOK\x1B[0m\n<END>"},
      // the user's general wishes, unless a setting of the program's own speaks
      {nullptr, nullptr, "1", "xterm", true, off},
      {nullptr, nullptr, "", "xterm", true, on},
      {nullptr, nullptr, nullptr, "dumb", true, off},
      {"", "", "1", "xterm", true, off},
      {"true", nullptr, "1", "dumb", true, on},
      {nullptr, "true", "1", "xterm", true, on},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.current ? c.current : "-") + "/" + (c.older ? c.older : "-") + "/" +
                              (c.no_color ? c.no_color : "-") + "/" + c.term;
    auto body = [&] {
      SetColorEnv(c.current, c.older);
      c.no_color ? setenv("NO_COLOR", c.no_color, 1) : unsetenv("NO_COLOR");
      setenv("TERM", c.term, 1);
      SayOk();
    };
    if (!c.console) {
      EXPECT_EQ(RunWithStdoutPipe(body), c.printed) << label;
      continue;
    }
    PtyChild child([&] {
      body();
      return 0;
    });
    ASSERT_TRUE(child.started());
    EXPECT_TRUE(child.ReadUntil("<END>")) << label;
    EXPECT_EQ(child.transcript(), c.printed) << label;
    EXPECT_EQ(child.Wait(), 0);
  }
}

int AskPassword() {
  SetColorEnv("false", nullptr);
  InitColorSupport();
  auto answer = NewStdUI()->AskForPassword("Password");
  std::cout << "got:" << (answer ? *answer : "error " + answer.error().text()) << "<END>";
  return 0;
}

TEST(Console, HiddenInputIsNotEchoedAndTheModeIsPutBack) {
  PtyChild child(AskPassword);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.ReadUntil("Password> "));
  ASSERT_TRUE(child.WaitForEchoOff());
  child.Type("s3cx\x7fret\n\r");  // a mistake erased with backspace; the line feed is ignored
  ASSERT_TRUE(child.ReadUntil("<END>"));
  EXPECT_EQ(child.transcript(), "Password> \r\ngot:s3cret<END>");
  EXPECT_EQ(child.Wait(), 0);
  const termios mode = child.Mode();
  EXPECT_TRUE(mode.c_lflag & ECHO);
  EXPECT_TRUE(mode.c_lflag & ICANON);
  EXPECT_TRUE(mode.c_iflag & ICRNL);
}

TEST(Console, InterruptDuringHiddenInputPutsEchoBackAndEndsWithStatusTwo) {
  const struct {
    const char* name;
    std::function<void(PtyChild&)> interrupt;
  } cases[] = {
      {"Ctrl-C", [](PtyChild& c) { c.Type("\x03"); }},
      {"SIGTERM", [](PtyChild& c) { kill(c.pid(), SIGTERM); }},
  };
  for (const auto& c : cases) {
    PtyChild child(AskPassword);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.ReadUntil("Password> ")) << c.name;
    ASSERT_TRUE(child.WaitForEchoOff()) << c.name;
    child.Type("abc");
    c.interrupt(child);
    EXPECT_EQ(child.Wait(), 2) << c.name;
    child.Drain();
    const termios mode = child.Mode();
    EXPECT_TRUE(mode.c_lflag & ECHO) << c.name;
    EXPECT_TRUE(mode.c_lflag & ICANON) << c.name;
    EXPECT_EQ(child.transcript().find("abc"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace vg::kit::terminal
