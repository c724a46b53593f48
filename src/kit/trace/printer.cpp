/*
 * Turns the values of each trace call into one text and passes it to StreamLogger::Write, which
 * masks it and sends it to a stream or a file descriptor; each constructor sets just one of the
 * two. NewLogger picks the kind of logger from the setting, falling back to the error stream when
 * a file cannot be opened. One shared pointer holds the current logger for the process, read by
 * Logger and swapped by SetLogger.
 */
#include "kit/trace/printer.hpp"

#include <cctype>

#include "kit/i18n/translate.hpp"
#include "kit/terminal/streams.hpp"
#include "kit/trace/sanitize.hpp"
#include "os/descriptors.hpp"
#include "os/files.hpp"

namespace vg::kit::trace {
namespace {

std::shared_ptr<Printer>& Current() {
  // Created on first use and never null, which lets Logger() dereference it unchecked.
  static std::shared_ptr<Printer> logger = std::make_shared<NullLogger>();
  return logger;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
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
    // Flags, width and precision are stepped over, not applied. With the single value "ab",
    // "%-5s|%d%%" gives "ab|%!d(MISSING)%". Surplus values are ignored.
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("+-# 0123456789.").find(format[j]) != std::string_view::npos) ++j;
    // The format ended inside a verb: "50%" gives "50%!(NOVERB)".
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
    os::Close(fd_);
    // Makes a second call harmless, such as the destructor's after an explicit Close. Later writes
    // to a closed file logger are dropped.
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
  // A trace that cannot be written must not stop the command.
  if (fd_ >= 0) os::WriteAll(fd_, text.data(), text.size());
}

std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& errOut) {
  const std::string lower = Lower(setting);
  if (lower.empty() || lower == "false") return std::make_shared<NullLogger>();
  if (lower == "true") return std::make_shared<StreamLogger>(errOut);
  // The setting is passed on in its own case, as file names may depend on it; the lowered copy
  // serves only the comparisons.
  return NewFileLogger(std::string(setting), errOut);
}

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path, std::ostream& errOut) {
  std::string reason;
  const int fd = os::OpenTraceFile(path, reason);
  if (fd >= 0) return std::make_shared<StreamLogger>(fd);
  const std::string why = "open " + path + ": " + reason;
  auto logger = std::make_shared<StreamLogger>(errOut);
  // The message goes in as a value, not as the format, so a percent sign in the path is not read
  // as a verb.
  logger->Printf("%s", {i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                                {{"Path", path}, {"Error", why}})});
  return logger;
}

std::shared_ptr<Printer> NewLogger(std::string_view setting) { return NewLogger(setting, terminal::ErrOutput()); }

std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path) {
  return NewFileLogger(path, terminal::ErrOutput());
}

// The reference does not keep the logger alive; it holds only while the logger is installed or
// owned elsewhere.
Printer& Logger() { return *Current(); }

std::shared_ptr<Printer> SetLogger(std::shared_ptr<Printer> logger) {
  // Copied before the swap, so the replaced logger, with any file it owns, lives until the caller
  // drops the returned pointer and can be installed again.
  auto previous = Current();
  Current() = logger ? std::move(logger) : std::make_shared<NullLogger>();
  return previous;
}

}  // namespace vg::kit::trace
