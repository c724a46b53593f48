#include "kit/trace/printer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "kit/i18n/translate.hpp"
#include "kit/terminal/streams.hpp"
#include "kit/trace/sanitize.hpp"

namespace vg::kit::trace {
namespace {

std::shared_ptr<Printer>& Current() {
  static std::shared_ptr<Printer> logger = std::make_shared<NullLogger>();
  return logger;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The system's error text in the lower-case form error messages use.
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

bool SameFile(const struct stat& st, int fd) {
  struct stat other {};
  return ::fstat(fd, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

// Why the open file may not take the trace, or "" when it may. A symbolic link as the last
// component is followed only to a character device or to this process's own output (the
// "/dev/stderr" kind): a link planted there must not send the trace, masked or not, into
// another file. Otherwise only a regular file of this user will do.
std::string Refusal(const struct stat& st, bool via_link) {
  if (S_ISCHR(st.st_mode)) return "";
  if (via_link) return SameFile(st, STDERR_FILENO) || SameFile(st, STDOUT_FILENO) ? "" : "is a symbolic link";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != ::geteuid()) return "is owned by another user";
  return "";
}

// The trace file opened for appending, or the reason it is not. Never waits: a FIFO without a
// reader would hold the command at the open.
int OpenTraceFile(const std::string& path, std::string& why) {
  struct stat st {};
  const bool exists = ::lstat(path.c_str(), &st) == 0;
  const bool via_link = exists && S_ISLNK(st.st_mode);
  if (exists && S_ISFIFO(st.st_mode)) {
    why = "is a FIFO";
    return -1;
  }
  // Through a link nothing is created: a dangling one would make its target.
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (!via_link) flags |= O_CREAT | O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    // O_NOFOLLOW met a link put there since the look above.
    why = !via_link && errno == ELOOP ? "is a symbolic link" : ErrnoText(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    why = ErrnoText(errno);
  } else {
    why = Refusal(st, via_link);
  }
  if (!why.empty()) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string FormatValues(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("+-# 0123456789.").find(format[j]) != std::string_view::npos) ++j;
    if (j >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    if (format[j] == '%') {
      out += '%';
    } else if (next != values.end()) {
      out += *next++;
    } else {
      out += std::string("%!") + format[j] + "(MISSING)";
    }
    i = j;
  }
  return out;
}

StreamLogger::~StreamLogger() { Close(); }

void StreamLogger::Print(std::initializer_list<std::string_view> values) {
  std::string text;
  for (const auto v : values) text += v;
  Write(text);
}

void StreamLogger::Printf(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string text = FormatValues(format, values);
  if (text.empty() || text.back() != '\n') text += '\n';
  Write(text);
}

void StreamLogger::Println(std::initializer_list<std::string_view> values) {
  std::string text;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it != values.begin()) text += ' ';
    text += *it;
  }
  Write(text + "\n");
}

void StreamLogger::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void StreamLogger::Write(const std::string& line) {
  // Masked here, whoever prints: a failure's text can echo a request form or a token too. The
  // final line feed is kept out of it, as a form value's mask runs on to the end of the text.
  const bool ends = !line.empty() && line.back() == '\n';
  const std::string_view body = std::string_view(line).substr(0, line.size() - (ends ? 1 : 0));
  const std::string text = Sanitize(body) + (ends ? "\n" : "");
  if (out_) {
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    out_->flush();
    return;
  }
  std::size_t done = 0;
  while (fd_ >= 0 && done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a trace that cannot be written must not stop the command
    done += static_cast<std::size_t>(n);
  }
}

std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& errOut) {
  const std::string lower = Lower(setting);
  if (lower.empty() || lower == "false") return std::make_shared<NullLogger>();
  if (lower == "true") return std::make_shared<StreamLogger>(errOut);
  return NewFileLogger(std::string(setting), errOut);
}

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path, std::ostream& errOut) {
  std::string reason;
  const int fd = OpenTraceFile(path, reason);
  if (fd >= 0) return std::make_shared<StreamLogger>(fd);
  const std::string why = "open " + path + ": " + reason;
  auto logger = std::make_shared<StreamLogger>(errOut);
  logger->Printf("%s", {i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                                {{"Path", path}, {"Error", why}})});
  return logger;
}

std::shared_ptr<Printer> NewLogger(std::string_view setting) { return NewLogger(setting, terminal::ErrOutput()); }

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path) {
  return NewFileLogger(path, terminal::ErrOutput());
}

Printer& Logger() { return *Current(); }

std::shared_ptr<Printer> SetLogger(std::shared_ptr<Printer> logger) {
  auto previous = Current();
  Current() = logger ? std::move(logger) : std::make_shared<NullLogger>();
  return previous;
}

}  // namespace vg::kit::trace
