/*
 * Builds the text of a request or response in one string: start line, framing fields, remaining
 * header fields, empty line, body. The framing lines come from the message's own state, and the
 * same names are skipped in the header map so that they are not printed twice. Bodies pass through
 * Shown before any chunk framing is added. Dumping a request with its body also buffers that body
 * in the request itself.
 */
#include "kit/trace/dump.hpp"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "util/safe_text.hpp"

namespace vg::kit::trace {
namespace {

// Text of the exchange as the terminal may see it: the shared safe-text rule, except that line
// feeds, tabs and a carriage return before a line feed stay, being the layout of a body. A lone
// carriage return does not: it would let a body write over the line it is on.
std::string Shown(std::string_view text) {
  // Cuts the text at each layout character and passes the runs between them through SafeText. In
  // "a\r\nb\rc" the CR LF is copied as it is, while "b\rc" goes to SafeText whole. A carriage
  // return at the very end counts as a lone one.
  std::string out;
  out.reserve(text.size());
  std::string storage;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\t' && !(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
    out += util::SafeText(text.substr(start, i - start), storage);
    out += c;
    start = i + 1;
  }
  out += util::SafeText(text.substr(start), storage);
  return out;
}

std::string CleanValue(std::string value) {
  // Line breaks become blanks before trimming, so a value cannot start a new line in the dump:
  // "\r\n a\r\nb " gives "a  b".
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  const auto begin = value.find_first_not_of(" \t");
  // An empty or all-blank value ends here; substr would throw on npos.
  if (begin == std::string::npos) return "";
  const auto end = value.find_last_not_of(" \t");
  return value.substr(begin, end - begin + 1);
}

void AppendFields(std::string& out, const rest::Header& header, std::initializer_list<std::string_view> skip,
                  bool skip_connection_close) {
  for (const auto& [key, values] : header) {
    bool skipped = false;
    // The comparison is exact, so a field is skipped only in the spelling listed.
    for (const auto s : skip) skipped = skipped || key == s;
    if (skipped) continue;
    for (const auto& value : values) {
      if (skip_connection_close && key == "Connection" && CleanValue(value) == "close") continue;
      out += util::SafeText(key) + ": " + util::SafeText(CleanValue(value)) + "\r\n";
    }
  }
}

void AppendChunked(std::string& out, const std::string& body) {
  // The whole body is shown as one chunk, its size in hex counting the bytes as displayed: 26
  // bytes give "1a". An empty body gets no chunk of its own, as a chunk of size zero already marks
  // the end.
  if (!body.empty()) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    out += size;
    out += body;
    out += "\r\n";
  }
  out += "0\r\n\r\n";
}

bool BodyAllowed(int status) { return !(status >= 100 && status <= 199) && status != 204 && status != 304; }

}  // namespace

util::Result<std::string> DumpRequest(rest::HttpRequest& request, bool with_body) {
  // Read before Buffer() runs, since loading a stream body could change what Length() reports.
  const bool chunked = request.Body.Length() < 0;
  if (with_body) {
    if (auto err = request.Body.Buffer()) return err;
  }
  std::string out = util::SafeText((request.Method.empty() ? "GET" : request.Method) + " " + request.URL.RequestURI()) +
                    " HTTP/1.1\r\n";
  out += "Host: " + util::SafeText(request.URL.Host) + "\r\n";
  if (chunked) out += "Transfer-Encoding: chunked\r\n";
  // Content-Length is not skipped here, so one set by the caller appears among the fields.
  AppendFields(out, request.Header, {"Host", "Transfer-Encoding", "Trailer"}, false);
  out += "\r\n";
  if (with_body) {
    if (chunked) {
      AppendChunked(out, Shown(request.Body.Data()));
    } else {
      out += Shown(request.Body.Data());
    }
  }
  return out;
}

std::string DumpResponse(const rest::HttpResponse& response, bool with_body) {
  char status[16];
  std::snprintf(status, sizeof status, "%03d", response.StatusCode);
  const std::string reason = response.Reason.empty() ? rest::StatusText(response.StatusCode) : response.Reason;
  std::string out = "HTTP/" + std::to_string(response.ProtoMajor) + "." + std::to_string(response.ProtoMinor) + " " +
                    status + " " + util::SafeText(reason) + "\r\n";
  if (response.Close) out += "Connection: close\r\n";
  // Chunked framing wins over a length. Otherwise the declared length is shown, or the size of the
  // held body when none was declared: -1 with 5 bytes held gives 5, and -1 with no body gives no
  // line.
  if (response.Chunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else if (BodyAllowed(response.StatusCode) && (response.ContentLength >= 0 || !response.Body.empty())) {
    const auto length =
        response.ContentLength >= 0 ? response.ContentLength : static_cast<std::int64_t>(response.Body.size());
    out += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  AppendFields(out, response.Header, {"Content-Length", "Transfer-Encoding", "Trailer"}, response.Close);
  out += "\r\n";
  if (with_body) {
    if (response.Chunked) {
      AppendChunked(out, Shown(response.Body));
    } else {
      out += Shown(response.Body);
    }
  }
  return out;
}

}  // namespace vg::kit::trace
