// The trace logger: a Printer that writes trace lines to standard error, to a file, or
// nowhere, and the process-wide current one (`Logger`), which is a NullLogger until the
// command run installs the one the trace setting asks for.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace vg::kit::trace {

class Printer {
 public:
  virtual ~Printer() = default;
  // The values one after the other.
  virtual void Print(std::initializer_list<std::string_view> values) = 0;
  // The values put into the places of the format (%s, %v, %d; %% is a percent sign).
  virtual void Printf(std::string_view format, std::initializer_list<std::string_view> values) = 0;
  // The values separated by single blanks, and a line feed.
  virtual void Println(std::initializer_list<std::string_view> values) = 0;
};

class PrinterCloser : public Printer {
 public:
  virtual void Close() = 0;
};

class NullLogger : public Printer {
 public:
  void Print(std::initializer_list<std::string_view>) override {}
  void Printf(std::string_view, std::initializer_list<std::string_view>) override {}
  void Println(std::initializer_list<std::string_view>) override {}
};

// A line writer over a stream, with no prefix and no time stamp. Printf ends the text with a
// line feed unless it already ends with one. Each call is written in one piece, its secrets
// masked by Sanitize.
class StreamLogger : public PrinterCloser {
 public:
  // Over a stream the logger does not own (Close leaves it open).
  explicit StreamLogger(std::ostream& out) : out_(&out) {}
  // Over an open file descriptor the logger owns.
  explicit StreamLogger(int fd) : fd_(fd) {}
  ~StreamLogger() override;
  StreamLogger(const StreamLogger&) = delete;
  StreamLogger& operator=(const StreamLogger&) = delete;

  void Print(std::initializer_list<std::string_view> values) override;
  void Printf(std::string_view format, std::initializer_list<std::string_view> values) override;
  void Println(std::initializer_list<std::string_view> values) override;
  void Close() override;

 private:
  void Write(const std::string& text);

  std::ostream* out_ = nullptr;
  int fd_ = -1;
};

// The format filled with the values: each verb (%s, %v, %d, %q and the like, with optional
// flags, width and precision) takes the next value unchanged; %% is a percent sign.
std::string FormatValues(std::string_view format, std::initializer_list<std::string_view> values);

// The logger for a trace setting, compared without regard to case: "" and "false" give a
// NullLogger, "true" a logger on the terminal's error stream (or `errOut`), anything else
// NewFileLogger(setting).
std::shared_ptr<Printer> NewLogger(std::string_view setting);
std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& errOut);

// A logger appending to the file at `path` (created with owner-only read and write). Only a
// regular file of this user, or a character device, takes the trace: not a symbolic link
// planted as the last component (one that leads to a character device or to this process's
// own standard output or error, such as /dev/stderr, is followed), a FIFO, or another user's
// file. When the file cannot be opened or is refused, a logger on the terminal's error stream
// (or `errOut`) that first prints why.
std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path);
std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path, std::ostream& errOut);

// The process-wide trace logger.
Printer& Logger();
// Installs a logger (null installs a NullLogger) and gives back the one it replaces.
std::shared_ptr<Printer> SetLogger(std::shared_ptr<Printer> logger);

}  // namespace vg::kit::trace
