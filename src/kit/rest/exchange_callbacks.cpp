#include "kit/rest/exchange_callbacks.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>

#include "kit/rest/header.hpp"

namespace vg::kit::rest {
namespace {

using Clock = Exchange::Clock;

// CURLOPT_PREREQFUNCTION, which tells when the connection (TLS included) is ready.
constexpr unsigned kPrereqVersion = 0x075000;  // 7.80.0

bool HasToken(const std::vector<std::string>& values, std::string_view token) {
  for (const auto& v : values) {
    std::string lower;
    for (const char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t start = 0;
    while (start <= lower.size()) {
      auto end = lower.find(',', start);
      if (end == std::string::npos) end = lower.size();
      if (TrimFieldValue(std::string_view(lower).substr(start, end - start)) == token) return true;
      start = end + 1;
    }
  }
  return false;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  ex->last_activity = Clock::now();  // header bytes do not count in the transfer figures
  const std::string_view line(data, size * count);
  ex->Received(line.size());
  auto& r = ex->response;
  if (line.substr(0, 5) == "HTTP/") {
    // A new status line: an interim (1xx) response before it is forgotten.
    r = HttpResponse();
    ex->saw_status = true;
    ex->fields.clear();
    std::string_view rest = line;
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.remove_suffix(1);
    const auto sp = rest.find(' ');
    r.Proto = std::string(rest.substr(0, sp));
    if (r.Proto.size() >= 8 && r.Proto[6] == '.') {
      r.ProtoMajor = r.Proto[5] - '0';
      r.ProtoMinor = r.Proto[7] - '0';
    } else if (r.Proto.size() >= 6) {
      r.ProtoMajor = r.Proto[5] - '0';
      r.ProtoMinor = 0;
    }
    rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
    const auto sp2 = rest.find(' ');
    r.StatusCode = std::atoi(std::string(rest.substr(0, sp2)).c_str());
    r.Reason = sp2 == std::string_view::npos ? "" : std::string(rest.substr(sp2 + 1));
    return line.size();
  }
  if (line == "\r\n" || line == "\n") return line.size();
  if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !ex->fields.empty()) {
    // A folded continuation of the previous field.
    ex->fields.back().second += " " + TrimFieldValue(line);
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    ex->fields.emplace_back(CanonicalHeaderKey(line.substr(0, colon)), TrimFieldValue(line.substr(colon + 1)));
  }
  return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  const std::size_t n = size * count;
  std::string& body = ex->response.Body;
  curl_off_t announced = -1;
  if (body.empty()) ex->api->easy_getinfo(ex->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  // A body the length announces as too large is refused before any of it is kept.
  if (n > kMaxBodyBytes - body.size() || announced > static_cast<curl_off_t>(kMaxBodyBytes)) {
    ex->abort = Exchange::Abort::kTooLarge;
    return 0;  // not n: the transfer ends with a write error
  }
  ex->Received(n);
  body.append(data, n);
  return n;
}

// Running out of memory inside a callback must not unwind through libcurl's frames: the exchange
// is stopped and the failure thrown again once libcurl has returned.
template <size_t (*Callback)(char*, size_t, size_t, void*)>
size_t Guarded(char* data, size_t size, size_t count, void* user) {
  try {
    return Callback(data, size, count, user);
  } catch (const std::bad_alloc&) {
    static_cast<Exchange*>(user)->out_of_memory = true;
    return 0;
  }
}

size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  const size_t room = size * count;
  if (ex->upload) {
    ex->upload->read(buffer, static_cast<std::streamsize>(room));
    if (ex->upload->bad()) return CURL_READFUNC_ABORT;
    return static_cast<size_t>(ex->upload->gcount());
  }
  const size_t n = std::min(room, ex->pending.size());
  std::copy_n(ex->pending.data(), n, buffer);
  ex->pending.remove_prefix(n);
  return n;
}

int OnPrereq(void* user, char*, char*, int, int) {
  auto* ex = static_cast<Exchange*>(user);
  ex->connection_ready = true;
  // libcurl is about to send the request again after the connection it went out on ended
  // without an answer. The peer may have acted on what it read, so a write stops here.
  if (ex->send_once && ex->requests_started > 0 && ex->request_bytes_out > 0) {
    ex->abort = Exchange::Abort::kResend;
    return CURL_PREREQFUNC_ABORT;
  }
  ++ex->requests_started;
  ex->request_bytes_out = 0;
  return CURL_PREREQFUNC_OK;
}

// Verbose output is switched on only to learn when the TLS handshake begins and how much of the
// request went out; the texts themselves are dropped.
int OnDebug(CURL*, curl_infotype type, char*, size_t size, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  if (type == CURLINFO_SSL_DATA_OUT && !ex->tls_started) ex->tls_started = Clock::now();
  if (type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT) ex->request_bytes_out += size;
  return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* ex = static_cast<Exchange*>(user);
  const auto now = Clock::now();
  if (down != ex->seen_down || up != ex->seen_up) {
    ex->seen_down = down;
    ex->seen_up = up;
    ex->last_activity = now;
  }
  if (auto err = ex->request->Ctx.Err()) {
    const auto* ctx = err.as<ContextError>();
    ex->abort = ctx && ctx->reason() == ContextError::Reason::kCanceled ? Exchange::Abort::kCanceled
                                                                        : Exchange::Abort::kDeadline;
    return 1;
  }
  if (ex->tls_started && !ex->connection_ready && now - *ex->tls_started > ex->tls_timeout) {
    ex->abort = Exchange::Abort::kTLSHandshake;
    return 1;
  }
  if (ex->idle_limit.count() > 0 && now - ex->last_activity > ex->idle_limit) {
    ex->abort = Exchange::Abort::kIdle;
    return 1;
  }
  // A peer that sends a byte now and then is never silent for long; over each window from the
  // answer's first byte on it must move the minimum rate's worth, or the exchange ends.
  if (ex->idle_limit.count() > 0 && ex->window_start && now - *ex->window_start >= ex->idle_limit) {
    if (ex->received - ex->window_base < kMinBytesPerSecond * static_cast<std::uint64_t>(ex->idle_limit.count())) {
      ex->abort = Exchange::Abort::kTooSlow;
      return 1;
    }
    ex->window_start = now;
    ex->window_base = ex->received;
  }
  return 0;
}

// Derives the framing facts from the received fields.
void Finish(HttpResponse& r) {
  r.Chunked = HasToken(r.Header.Values("Transfer-Encoding"), "chunked");
  if (!r.Chunked && r.Header.Has("Content-Length")) {
    r.ContentLength = std::strtoll(r.Header.Get("Content-Length").c_str(), nullptr, 10);
  }
  const auto& connection = r.Header.Values("Connection");
  r.Close =
      HasToken(connection, "close") || (r.ProtoMajor == 1 && r.ProtoMinor == 0 && !HasToken(connection, "keep-alive"));
}

}  // namespace

void SendBodyFrom(Exchange& ex, std::istream* source, std::string_view data) {
  ex.upload = source;
  ex.pending = data;
  ex.api->easy_setopt(ex.easy, CURLOPT_READFUNCTION, &OnUpload);
  ex.api->easy_setopt(ex.easy, CURLOPT_READDATA, &ex);
}

void WatchExchange(Exchange& ex) {
  const CurlLibrary& api = *ex.api;
  CURL* h = ex.easy;
  api.easy_setopt(h, CURLOPT_HEADERFUNCTION, &Guarded<OnHeader>);
  api.easy_setopt(h, CURLOPT_HEADERDATA, &ex);
  api.easy_setopt(h, CURLOPT_WRITEFUNCTION, &Guarded<OnBody>);
  api.easy_setopt(h, CURLOPT_WRITEDATA, &ex);
  api.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  api.easy_setopt(h, CURLOPT_XFERINFODATA, &ex);
  if (ex.send_once && api.version < kPrereqVersion) {
    // No way to see a second send coming: a write never goes out on a reused connection, the
    // only kind libcurl sends again.
    api.easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  }
  if (api.version >= kPrereqVersion && (ex.https || ex.send_once)) {
    api.easy_setopt(h, CURLOPT_PREREQFUNCTION, &OnPrereq);
    api.easy_setopt(h, CURLOPT_PREREQDATA, &ex);
    api.easy_setopt(h, CURLOPT_VERBOSE, 1L);
    api.easy_setopt(h, CURLOPT_DEBUGFUNCTION, &OnDebug);
    api.easy_setopt(h, CURLOPT_DEBUGDATA, &ex);
  }
}

HttpResponse TakeResponse(Exchange& ex) {
  for (auto& [key, value] : ex.fields) ex.response.Header.Add(key, std::move(value));
  Finish(ex.response);
  return std::move(ex.response);
}

}  // namespace vg::kit::rest
