// The only place that knows libcurl. The library is opened with dlopen on the first exchange
// and called through a table of function pointers: a run that sends nothing never loads it
// (nor the many libraries it depends on).
#include "kit/rest/transport.hpp"

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>

#include "util/environment.hpp"

namespace vg::kit::rest {
namespace {

using util::Error;
using Clock = std::chrono::steady_clock;

constexpr const char* kLibraryName = "libcurl.so.4";
// CURLINFO_*_T and CURLOPT_SUPPRESS_CONNECT_HEADERS.
constexpr unsigned kMinimumVersion = 0x073e00;  // 7.62.0
// CURLOPT_PREREQFUNCTION, which tells when the connection (TLS included) is ready.
constexpr unsigned kPrereqVersion = 0x075000;  // 7.80.0

// What a peer may send: a body of at most 64 MiB (the largest page of the service is a few
// hundred KiB), and, once the answer has begun, at least 1 KiB a second on average over each
// idle window (120 KiB in 120 s): a link of 8 kbit/s still passes, a byte now and then does not.
constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;
constexpr std::uint64_t kMinBytesPerSecond = 1024;

struct CurlApi {
  void* library = nullptr;
  unsigned version = 0;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_reset)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  curl_version_info_data* (*version_info)(CURLversion) = nullptr;
};

Error Unavailable(const std::string& why) {
  return Error::Make<TransportError>(TransportErrorKind::kUnavailable, "HTTP support is unavailable: " + why);
}

template <class F>
bool Bind(void* library, const char* name, F& target) {
  target = reinterpret_cast<F>(dlsym(library, name));
  return target != nullptr;
}

util::Result<CurlApi> LoadApi(const std::string& soname) {
  CurlApi api;
  api.library = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!api.library) {
    const char* why = dlerror();
    return Unavailable("cannot load " + soname + ": " + (why ? why : "unknown error"));
  }
  const struct {
    const char* name;
    bool bound;
  } symbols[] = {
      {"curl_global_init", Bind(api.library, "curl_global_init", api.global_init)},
      {"curl_easy_init", Bind(api.library, "curl_easy_init", api.easy_init)},
      {"curl_easy_reset", Bind(api.library, "curl_easy_reset", api.easy_reset)},
      {"curl_easy_setopt", Bind(api.library, "curl_easy_setopt", api.easy_setopt)},
      {"curl_easy_perform", Bind(api.library, "curl_easy_perform", api.easy_perform)},
      {"curl_easy_getinfo", Bind(api.library, "curl_easy_getinfo", api.easy_getinfo)},
      {"curl_easy_strerror", Bind(api.library, "curl_easy_strerror", api.easy_strerror)},
      {"curl_slist_append", Bind(api.library, "curl_slist_append", api.slist_append)},
      {"curl_slist_free_all", Bind(api.library, "curl_slist_free_all", api.slist_free_all)},
      {"curl_version_info", Bind(api.library, "curl_version_info", api.version_info)},
  };
  for (const auto& s : symbols) {
    if (!s.bound) {
      dlclose(api.library);
      return Unavailable(soname + " has no symbol " + s.name);
    }
  }
  const curl_version_info_data* info = api.version_info(CURLVERSION_NOW);
  api.version = info ? info->version_num : 0;
  if (api.version < kMinimumVersion || !info || !(info->features & CURL_VERSION_SSL)) {
    dlclose(api.library);
    return Unavailable(soname + " is older than 7.62.0 or built without TLS");
  }
  return api;
}

// The process-wide library and the one easy handle whose connection cache every exchange
// shares; the mutex keeps exchanges from different threads apart.
struct CurlState {
  CurlApi api;
  CURL* easy = nullptr;
  std::mutex mutex;
};

util::Result<CurlState*> Curl() {
  static std::once_flag once;
  static CurlState* state = nullptr;
  static Error failure;
  std::call_once(once, [] {
    auto api = LoadApi(kLibraryName);
    if (!api) {
      failure = api.error();
      return;
    }
    if (api->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = Unavailable("initialisation of " + std::string(kLibraryName) + " failed");
      return;
    }
    auto* s = new CurlState;  // lives until the process ends
    s->api = *api;
    s->easy = s->api.easy_init();
    if (!s->easy) {
      failure = Unavailable("no transfer handle could be made");
      delete s;
      return;
    }
    state = s;
  });
  if (!state) return failure;
  return state;
}

using util::Getenv;

// The first of two variables that is set to a non-empty value.
std::string GetenvAny(const char* first, const char* second) {
  std::string v = Getenv(first);
  return v.empty() ? Getenv(second) : v;
}

std::string Trim(std::string_view s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  const auto end = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(begin, end - begin + 1));
}

// The bound on silence, which is also the window an answer's rate is judged over:
// KAVEXCLOUD_HTTP_IDLE_TIMEOUT when it holds whole seconds, else the transport's own.
std::chrono::seconds IdleLimit(std::chrono::seconds configured) {
  const auto seconds = util::ParseDecimal(Getenv("KAVEXCLOUD_HTTP_IDLE_TIMEOUT"));
  return seconds && *seconds >= 0 ? std::chrono::seconds(*seconds) : configured;
}

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool HasToken(const std::vector<std::string>& values, std::string_view token) {
  for (const auto& v : values) {
    std::string lower;
    for (const char c : v) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t start = 0;
    while (start <= lower.size()) {
      auto end = lower.find(',', start);
      if (end == std::string::npos) end = lower.size();
      if (Trim(std::string_view(lower).substr(start, end - start)) == token) return true;
      start = end + 1;
    }
  }
  return false;
}

// One exchange in flight: what the callbacks read and fill.
struct Exchange {
  const CurlApi* api = nullptr;
  CURL* easy = nullptr;
  HttpRequest* request = nullptr;
  bool https = false;
  std::chrono::milliseconds tls_timeout{0};
  Clock::time_point start;
  std::optional<Clock::time_point> tls_started;  // the first handshake message went out
  bool connection_ready = false;  // TCP and TLS done, the request is about to go out
  std::chrono::seconds idle_limit{0};  // zero: no bound on silence, nor on the rate
  Clock::time_point last_activity;     // the last byte that moved either way
  curl_off_t seen_down = 0, seen_up = 0;
  // Bytes of the answer received so far, head and body; the current rate window began at
  // window_start (unset until the answer's first byte) with window_base of them received.
  std::uint64_t received = 0, window_base = 0;
  std::optional<Clock::time_point> window_start;
  enum class Abort { kNone, kCanceled, kDeadline, kTLSHandshake, kIdle, kTooLarge, kTooSlow } abort = Abort::kNone;

  void Received(std::size_t n) {
    if (!window_start) window_start = Clock::now();
    received += n;
  }

  std::istream* upload = nullptr;  // a stream body
  std::string_view pending;        // a buffered body of unknown length, not yet sent

  HttpResponse response;
  bool saw_status = false;
  bool out_of_memory = false;  // a callback could not store what arrived
  std::vector<std::pair<std::string, std::string>> fields;  // of the last response, in order
  char error_buffer[CURL_ERROR_SIZE] = {};
};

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
    ex->fields.back().second += " " + Trim(line);
    return line.size();
  }
  const auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0) {
    ex->fields.emplace_back(CanonicalHeaderKey(line.substr(0, colon)), Trim(line.substr(colon + 1)));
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
  static_cast<Exchange*>(user)->connection_ready = true;
  return CURL_PREREQFUNC_OK;
}

// Verbose output is switched on only to learn when the TLS handshake begins; the texts
// themselves are dropped.
int OnDebug(CURL*, curl_infotype type, char*, size_t, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  if (type == CURLINFO_SSL_DATA_OUT && !ex->tls_started) ex->tls_started = Clock::now();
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

// OpenSSL's verification results, as libcurl reports them.
TransportErrorKind CertificateKind(long verify_result, std::string_view message) {
  // libcurl checks the host name itself once the chain is good, and says so only in words.
  if (Contains(message, "subject name") || Contains(message, "host name") || Contains(message, "hostname")) {
    return TransportErrorKind::kCertificateHostName;
  }
  switch (verify_result) {
    case 62:  // host name mismatch
    case 64:  // IP address mismatch
      return TransportErrorKind::kCertificateHostName;
    case 2:   // unable to get issuer certificate
    case 18:  // self-signed certificate
    case 19:  // self-signed certificate in chain
    case 20:  // unable to get local issuer certificate
    case 21:  // unable to verify the first certificate
    case 27:  // certificate not trusted
      return TransportErrorKind::kCertificateUnknownAuthority;
    case 0:  // no result (a TLS library that reports none)
    case 1:  // unspecified
      break;
    default:
      return TransportErrorKind::kCertificateInvalid;
  }
  if (Contains(message, "issuer") || Contains(message, "self-signed") || Contains(message, "self signed") ||
      Contains(message, "unknown authority") || Contains(message, "not trusted")) {
    return TransportErrorKind::kCertificateUnknownAuthority;
  }
  return TransportErrorKind::kCertificateInvalid;
}

class CurlTransport : public Transport {
 public:
  explicit CurlTransport(TransportOptions options) : options_(options) {}

  util::Result<HttpResponse> RoundTrip(HttpRequest& request) override {
    const std::string& scheme = request.URL.Scheme;
    if (scheme != "http" && scheme != "https") {
      return Error::Make<TransportError>(TransportErrorKind::kOther, "unsupported protocol scheme \"" + scheme + "\"");
    }
    if (request.URL.Host.empty()) {
      return Error::Make<TransportError>(TransportErrorKind::kOther, "no Host in request URL");
    }
    if (auto err = request.Ctx.Err()) return FromContext(err);
    auto curl = Curl();
    if (!curl) return curl.error();
    CurlState& state = **curl;
    std::lock_guard<std::mutex> lock(state.mutex);
    return Perform(state, request);
  }

 private:
  static Error FromContext(const Error& err) {
    const auto* ctx = err.as<ContextError>();
    const bool canceled = ctx && ctx->reason() == ContextError::Reason::kCanceled;
    return Error::Make<TransportError>(
        canceled ? TransportErrorKind::kCanceled : TransportErrorKind::kDeadlineExceeded, err.text());
  }

  util::Result<HttpResponse> Perform(CurlState& state, HttpRequest& request) const {
    const CurlApi& api = state.api;
    CURL* h = state.easy;
    api.easy_reset(h);

    Exchange ex;
    ex.api = &api;
    ex.easy = h;
    ex.request = &request;
    ex.https = request.URL.Scheme == "https";
    ex.tls_timeout = options_.TLSHandshakeTimeout;

    auto setLong = [&](CURLoption o, long v) { api.easy_setopt(h, o, v); };
    auto setText = [&](CURLoption o, const std::string& v) { api.easy_setopt(h, o, v.c_str()); };
    auto setPtr = [&](CURLoption o, const void* p) { api.easy_setopt(h, o, p); };

    setPtr(CURLOPT_ERRORBUFFER, ex.error_buffer);
    setLong(CURLOPT_NOSIGNAL, 1);
    setText(CURLOPT_URL, request.URL.String());
    setLong(CURLOPT_PATH_AS_IS, 1);
    setLong(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    setLong(CURLOPT_HTTP_CONTENT_DECODING, 0);
    setLong(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.ConnectTimeout.count()));
    setLong(CURLOPT_TCP_KEEPALIVE, 1);
    setLong(CURLOPT_TCP_KEEPIDLE, static_cast<long>(options_.KeepAlive.count()));
    setLong(CURLOPT_TCP_KEEPINTVL, static_cast<long>(options_.KeepAlive.count()));
    setLong(CURLOPT_SSL_VERIFYPEER, options_.InsecureSkipVerify ? 0 : 1);
    setLong(CURLOPT_SSL_VERIFYHOST, options_.InsecureSkipVerify ? 0 : 2);
    const std::string caFile = Getenv("SSL_CERT_FILE");
    const std::string caDir = Getenv("SSL_CERT_DIR");
    if (!caFile.empty()) {
      setText(CURLOPT_CAINFO, caFile);
      setText(CURLOPT_PROXY_CAINFO, caFile);
    }
    if (!caDir.empty()) {
      setText(CURLOPT_CAPATH, caDir);
      setText(CURLOPT_PROXY_CAPATH, caDir);
    }
    // Proxy settings are read anew for every exchange; an empty proxy means a direct
    // connection (libcurl would otherwise consult only some of the variables).
    const std::string proxy = ex.https ? GetenvAny("HTTPS_PROXY", "https_proxy") : GetenvAny("HTTP_PROXY", "http_proxy");
    setText(CURLOPT_PROXY, proxy);
    setText(CURLOPT_NOPROXY, GetenvAny("NO_PROXY", "no_proxy"));
    setLong(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1);

    if (const auto deadline = request.Ctx.Deadline()) {
      // Rounded up: libcurl's clock starts after this, so its time-out fires past the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return FromContext(request.Ctx.Err());
      setLong(CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    // With a deadline too: whichever limit is reached first ends the exchange.
    ex.idle_limit = IdleLimit(options_.IdleTimeout);

    curl_slist* headers = nullptr;
    auto addHeader = [&](const std::string& line) { headers = api.slist_append(headers, line.c_str()); };
    for (const auto& [key, values] : request.Header) {
      // The transport writes these itself from the request's own data.
      if (key == "Host" || key == "Content-Length" || key == "Transfer-Encoding" || key == "Trailer") continue;
      for (const auto& value : values) {
        std::string clean = value;
        for (char& c : clean) {
          if (c == '\r' || c == '\n') c = ' ';
        }
        clean = Trim(clean);
        addHeader(clean.empty() ? key + ";" : key + ": " + clean);
      }
    }
    // libcurl adds these on its own unless told not to; the request carries only its fields.
    for (const char* own : {"Accept", "Content-Type", "Expect"}) {
      if (!request.Header.Has(own)) addHeader(std::string(own) + ":");
    }

    const std::string method = request.Method.empty() ? "GET" : request.Method;
    Body& body = request.Body;
    if (method == "HEAD" && body.empty()) {
      setLong(CURLOPT_NOBODY, 1);
    } else if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
      setLong(CURLOPT_POST, 1);
      if (body.Length() < 0) {
        ex.upload = body.Source();
        ex.pending = body.Data();
        setPtr(CURLOPT_READFUNCTION, reinterpret_cast<const void*>(&OnUpload));
        setPtr(CURLOPT_READDATA, &ex);
        api.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        addHeader("Transfer-Encoding: chunked");
      } else {
        setPtr(CURLOPT_POSTFIELDS, body.Data().data());
        api.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.Data().size()));
      }
      if (method != "POST") setText(CURLOPT_CUSTOMREQUEST, method);
    } else {
      setLong(CURLOPT_HTTPGET, 1);
      if (method != "GET") setText(CURLOPT_CUSTOMREQUEST, method);
    }
    setPtr(CURLOPT_HTTPHEADER, headers);

    setPtr(CURLOPT_HEADERFUNCTION, reinterpret_cast<const void*>(&Guarded<OnHeader>));
    setPtr(CURLOPT_HEADERDATA, &ex);
    setPtr(CURLOPT_WRITEFUNCTION, reinterpret_cast<const void*>(&Guarded<OnBody>));
    setPtr(CURLOPT_WRITEDATA, &ex);
    setLong(CURLOPT_NOPROGRESS, 0);
    setPtr(CURLOPT_XFERINFOFUNCTION, reinterpret_cast<const void*>(&OnProgress));
    setPtr(CURLOPT_XFERINFODATA, &ex);
    if (api.version >= kPrereqVersion && ex.https) {
      setPtr(CURLOPT_PREREQFUNCTION, reinterpret_cast<const void*>(&OnPrereq));
      setPtr(CURLOPT_PREREQDATA, &ex);
      setLong(CURLOPT_VERBOSE, 1);
      setPtr(CURLOPT_DEBUGFUNCTION, reinterpret_cast<const void*>(&OnDebug));
      setPtr(CURLOPT_DEBUGDATA, &ex);
    }

    ex.start = Clock::now();
    ex.last_activity = ex.start;
    const CURLcode code = api.easy_perform(h);
    // The handle keeps no pointer into this exchange once it is reset for the next one; the
    // header list goes now.
    api.easy_setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    api.slist_free_all(headers);
    if (ex.out_of_memory || code == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();

    if (code != CURLE_OK) return Classify(api, h, ex, code, !proxy.empty());
    if (!ex.saw_status) return Error::Make<TransportError>(TransportErrorKind::kOther, "malformed HTTP response");
    for (auto& [key, value] : ex.fields) ex.response.Header.Add(key, std::move(value));
    Finish(ex.response);
    return std::move(ex.response);
  }

  // Derives the framing facts from the received fields.
  static void Finish(HttpResponse& r) {
    r.Chunked = HasToken(r.Header.Values("Transfer-Encoding"), "chunked");
    if (!r.Chunked && r.Header.Has("Content-Length")) {
      r.ContentLength = std::strtoll(r.Header.Get("Content-Length").c_str(), nullptr, 10);
    }
    const auto& connection = r.Header.Values("Connection");
    r.Close = HasToken(connection, "close") ||
              (r.ProtoMajor == 1 && r.ProtoMinor == 0 && !HasToken(connection, "keep-alive"));
  }

  static bool Tunnelled(const CurlApi& api, CURL* h) {
    long code = 0;
    api.easy_getinfo(h, CURLINFO_HTTP_CONNECTCODE, &code);
    return code / 100 == 2;
  }

  static Error Classify(const CurlApi& api, CURL* h, const Exchange& ex, CURLcode code, bool viaProxy) {
    std::string message = ex.error_buffer[0] ? ex.error_buffer : api.easy_strerror(code);
    auto make = [&](TransportErrorKind kind) { return Error::Make<TransportError>(kind, message); };
    // One of the callbacks ended the exchange (libcurl reports it as an abort or a write error).
    switch (ex.abort) {
      case Exchange::Abort::kCanceled: return FromContext(Error::Make<ContextError>(ContextError::Reason::kCanceled));
      case Exchange::Abort::kDeadline:
        return FromContext(Error::Make<ContextError>(ContextError::Reason::kDeadlineExceeded));
      case Exchange::Abort::kTLSHandshake:
        message = "TLS handshake timeout";
        return make(TransportErrorKind::kOther);
      case Exchange::Abort::kIdle:
        message = "no data from the server for " + std::to_string(ex.idle_limit.count()) + "s";
        return make(TransportErrorKind::kOther);
      case Exchange::Abort::kTooLarge:
        message = "the response body is larger than the limit of " + std::to_string(kMaxBodyBytes >> 20) + " MiB";
        return make(TransportErrorKind::kOther);
      case Exchange::Abort::kTooSlow:
        message = "the answer came too slowly: under the minimum of " + std::to_string(kMinBytesPerSecond) +
                  " bytes a second over " + std::to_string(ex.idle_limit.count()) + "s";
        return make(TransportErrorKind::kOther);
      case Exchange::Abort::kNone: break;
    }
    switch (code) {
      case CURLE_OPERATION_TIMEDOUT: {
        const auto deadline = ex.request->Ctx.Deadline();
        if (deadline && Clock::now() + std::chrono::milliseconds(5) >= *deadline) {
          return FromContext(Error::Make<ContextError>(ContextError::Reason::kDeadlineExceeded));
        }
        curl_off_t connected_us = 0;
        api.easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connected_us);
        if (connected_us > 0) return make(TransportErrorKind::kOther);
        return make(viaProxy ? TransportErrorKind::kProxyConnect : TransportErrorKind::kDial);
      }
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
        return make(viaProxy ? TransportErrorKind::kProxyConnect : TransportErrorKind::kDial);
      case CURLE_COULDNT_RESOLVE_PROXY:
        return make(TransportErrorKind::kProxyConnect);
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
      case CURLE_GOT_NOTHING:
      case CURLE_SSL_CONNECT_ERROR: {
        // Whether the server may have seen the request decides whether it can safely be sent again;
        // a failure on the way through a proxy's tunnel stays as it was.
        if (ex.saw_status || (viaProxy && ex.https && !Tunnelled(api, h))) return make(TransportErrorKind::kOther);
        long sent = 0;
        api.easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent);
        return make(sent > 0 ? TransportErrorKind::kLostBeforeStatus : TransportErrorKind::kNotSent);
      }
      case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        api.easy_getinfo(h, CURLINFO_SSL_VERIFYRESULT, &verify);
        return make(CertificateKind(verify, message));
      }
      default:
        return make(TransportErrorKind::kOther);
    }
  }

  TransportOptions options_;
};

}  // namespace

std::shared_ptr<Transport> NewTransport(TransportOptions options) {
  return std::make_shared<CurlTransport>(options);
}

namespace testing {

util::Error TryLoadHttpLibrary(const std::string& soname) {
  auto api = LoadApi(soname);
  if (!api) return api.error();
  dlclose(api->library);
  return {};
}

}  // namespace testing

}  // namespace vg::kit::rest
