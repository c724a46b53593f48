/*
 * Prints each HTTP exchange around a wrapped transport, unless the current Logger is a NullLogger.
 * RoundTrip dumps the request, forwards it, then dumps a successful response with the elapsed
 * milliseconds, and returns the wrapped transport's result unchanged. Multipart requests and
 * octet-stream responses are dumped without their body, and a notice line says so.
 */
#include "kit/trace/trace_transport.hpp"

#include <cstdio>
#include <string_view>

#include "kit/i18n/translate.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/trace/dump.hpp"
#include "kit/trace/printer.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit::trace {
namespace {

using SystemClock = std::chrono::system_clock;
using SteadyClock = std::chrono::steady_clock;

// A substring test, as a Content-Type may carry parameters after the media type (a multipart
// boundary, for one). It is case-sensitive.
bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

void TraceRequest(rest::HttpRequest& request, SystemClock::time_point start) {
  const bool show_body = !Contains(request.Header.Get("Content-Type"), "multipart/form-data");
  auto dump = DumpRequest(request, show_body);
  if (!dump) {
    Logger().Printf(
        "%s", {i18n::T("An error occurred while dumping request:\n{{.Error}}\n", {{"Error", dump.error().text()}})});
    // Only the trace is given up here: RoundTrip gets no error from this and still sends the
    // request.
    return;
  }
  Logger().Printf("\n%s [%s]\n%s\n", {terminal::HeaderColor(i18n::T("REQUEST:")), FormatTraceTime(start), *dump});
  if (!show_body) Logger().Println({i18n::T("[MULTIPART/FORM-DATA CONTENT HIDDEN]")});
}

void TraceResponse(const rest::HttpResponse& response, SteadyClock::time_point start) {
  // Both clocks are read before the dump is rendered, so that work is not counted. The steady
  // clock measures the duration, as the system clock may be set back or forward meanwhile; the
  // system clock gives the printed time.
  const auto end = SteadyClock::now();
  const auto end_time = SystemClock::now();
  const bool show_body = !Contains(response.Header.Get("Content-Type"), "octet-stream");
  const std::string dump = DumpResponse(response, show_body);
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.0f", std::chrono::duration<double, std::milli>(end - start).count());
  Logger().Printf("\n%s [%s] %s %sms\n%s\n", {terminal::HeaderColor(i18n::T("RESPONSE:")), FormatTraceTime(end_time),
                                              terminal::HeaderColor(i18n::T("Elapsed:")), elapsed, dump});
  if (!show_body) Logger().Println({i18n::T("[SKIP BINARY OCTET-STREAM CONTENT]")});
}

}  // namespace

util::Result<rest::HttpResponse> TraceLoggingTransport::RoundTrip(rest::HttpRequest& request) {
  // With tracing off nothing is rendered, masked or buffered.
  if (dynamic_cast<NullLogger*>(&Logger())) return rt_->RoundTrip(request);
  const auto start = SteadyClock::now();
  TraceRequest(request, SystemClock::now());
  auto response = rt_->RoundTrip(request);
  // A failed exchange has no response to dump; its error goes to the caller unprinted.
  if (response) TraceResponse(*response, start);
  return response;
}

std::shared_ptr<rest::Transport> NewTraceLoggingTransport(std::shared_ptr<rest::Transport> transport) {
  return std::make_shared<TraceLoggingTransport>(std::move(transport));
}

std::string FormatTraceTime(SystemClock::time_point time) {
  const auto since = time.time_since_epoch();
  // Rounds down, also before the epoch: -0.5 s becomes -1, where a cast would give 0.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  const auto local = util::DateTime::FromUnixLocal(seconds.count());
  return util::FormatDateTime(local, util::DateTimeFormat{util::DateTimeFormat::Fraction::kNone});
}

}  // namespace vg::kit::trace
