// The network transport: one exchange on the shared libcurl handle. Loading the library and
// owning its handles, the callbacks of an exchange in flight and the classification of failures
// each have their own file beside this one.
#include "kit/rest/transport.hpp"

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>

#include "kit/rest/curl_library.hpp"
#include "kit/rest/exchange_callbacks.hpp"
#include "kit/rest/header.hpp"
#include "kit/rest/transport_errors.hpp"
#include "kit/settings/number_setting.hpp"
#include "util/environment.hpp"

namespace vg::kit::rest {
namespace {

using util::Error;
using util::Getenv;
using Clock = Exchange::Clock;

// The first of two variables that is set to a non-empty value.
std::string GetenvAny(const char* first, const char* second) {
  std::string v = Getenv(first);
  return v.empty() ? Getenv(second) : v;
}

}  // namespace

// The bound on silence, which is also the window an answer's rate is judged over:
// KAVEXCLOUD_HTTP_IDLE_TIMEOUT when it holds whole seconds, else the transport's own. A bound
// longer than the clock can measure is none (zero).
std::chrono::seconds IdleTimeoutSetting(std::chrono::seconds configured) {
  static constexpr settings::NumberRule kRule{std::numeric_limits<long long>::max(),
                                              "a whole number of seconds from 0 up (0: off)", false, false};
  const long long seconds = settings::NumberFromEnv("KAVEXCLOUD_HTTP_IDLE_TIMEOUT", kRule, configured.count());
  return seconds > util::kMaxClockSeconds ? std::chrono::seconds(0) : std::chrono::seconds(seconds);
}

namespace {

// The request line and header fields as libcurl will hold them, with a body small enough for
// libcurl to send in the same buffer.
std::size_t RequestHeadSize(const std::string& method, const std::string& url, const HeaderList& headers,
                            const Body& body) {
  constexpr std::int64_t kInlineBody = 64 * 1024;
  std::size_t size = method.size() + url.size() + 16;
  for (const curl_slist* item = headers.get(); item != nullptr; item = item->next) size += std::strlen(item->data) + 2;
  if (body.Length() >= 0 && body.Length() < kInlineBody) size += static_cast<std::size_t>(body.Length());
  return size;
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
    SharedCurl& state = **curl;
    std::lock_guard<std::mutex> lock(state.mutex);
    return Perform(state, request);
  }

 private:
  util::Result<HttpResponse> Perform(SharedCurl& state, HttpRequest& request) const {
    const CurlLibrary& api = state.library;
    CURL* h = state.easy;
    api.easy_reset(h);

    Exchange ex;
    ex.api = &api;
    ex.easy = h;
    ex.request = &request;
    ex.https = request.URL.Scheme == "https";
    ex.tls_timeout = options_.TLSHandshakeTimeout;

    auto set_long = [&](CURLoption o, long v) { api.easy_setopt(h, o, v); };
    auto set_text = [&](CURLoption o, const std::string& v) { api.easy_setopt(h, o, v.c_str()); };
    auto set_ptr = [&](CURLoption o, const void* p) { api.easy_setopt(h, o, p); };

    set_ptr(CURLOPT_ERRORBUFFER, ex.error_buffer);
    set_long(CURLOPT_NOSIGNAL, 1);
    const std::string url = request.URL.String();
    set_text(CURLOPT_URL, url);
    set_long(CURLOPT_PATH_AS_IS, 1);
    set_long(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    set_long(CURLOPT_HTTP_CONTENT_DECODING, 0);
    set_long(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.ConnectTimeout.count()));
    set_long(CURLOPT_TCP_KEEPALIVE, 1);
    set_long(CURLOPT_TCP_KEEPIDLE, static_cast<long>(options_.KeepAlive.count()));
    set_long(CURLOPT_TCP_KEEPINTVL, static_cast<long>(options_.KeepAlive.count()));
    set_long(CURLOPT_SSL_VERIFYPEER, options_.InsecureSkipVerify ? 0 : 1);
    set_long(CURLOPT_SSL_VERIFYHOST, options_.InsecureSkipVerify ? 0 : 2);
    const std::string ca_file = Getenv("SSL_CERT_FILE");
    const std::string ca_dir = Getenv("SSL_CERT_DIR");
    if (!ca_file.empty()) {
      set_text(CURLOPT_CAINFO, ca_file);
      set_text(CURLOPT_PROXY_CAINFO, ca_file);
    }
    if (!ca_dir.empty()) {
      set_text(CURLOPT_CAPATH, ca_dir);
      set_text(CURLOPT_PROXY_CAPATH, ca_dir);
    }
    // Proxy settings are read anew for every exchange; an empty proxy means a direct
    // connection (libcurl would otherwise consult only some of the variables).
    const std::string proxy =
        ex.https ? GetenvAny("HTTPS_PROXY", "https_proxy") : GetenvAny("HTTP_PROXY", "http_proxy");
    set_text(CURLOPT_PROXY, proxy);
    set_text(CURLOPT_NOPROXY, GetenvAny("NO_PROXY", "no_proxy"));
    set_long(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1);

    if (const auto deadline = request.Ctx.Deadline()) {
      // Rounded up: libcurl's clock starts after this, so its time-out fires past the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      if (left.count() <= 0) return FromContext(request.Ctx.Err());
      set_long(CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    }
    // With a deadline too: whichever limit is reached first ends the exchange.
    ex.idle_limit = IdleTimeoutSetting(options_.IdleTimeout);

    HeaderList headers(api);
    for (const auto& [key, values] : request.Header) {
      // The transport writes these itself from the request's own data.
      if (key == "Host" || key == "Content-Length" || key == "Transfer-Encoding" || key == "Trailer") continue;
      for (const auto& value : values) {
        std::string clean = value;
        for (char& c : clean) {
          if (c == '\r' || c == '\n') c = ' ';
        }
        clean = TrimFieldValue(clean);
        headers.Append(clean.empty() ? key + ";" : key + ": " + clean);
      }
    }
    // libcurl adds these on its own unless told not to; the request carries only its fields.
    for (const char* own : {"Accept", "Content-Type", "Expect"}) {
      if (!request.Header.Has(own)) headers.Append(std::string(own) + ":");
    }

    const std::string method = request.Method.empty() ? "GET" : request.Method;
    Body& body = request.Body;
    // libcurl would report a head over its limit as if memory had run out.
    if (const std::size_t head = RequestHeadSize(method, url, headers, body); head > kMaxRequestHeadBytes) {
      return Error::Make<TransportError>(TransportErrorKind::kOther,
                                         "the request is too large: its URL and header fields come to " +
                                             std::to_string(head) + " bytes, over the limit of " +
                                             std::to_string(kMaxRequestHeadBytes));
    }
    ex.send_once = method != "GET" && method != "HEAD";
    if (method == "HEAD" && body.empty()) {
      set_long(CURLOPT_NOBODY, 1);
    } else if (!body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
      set_long(CURLOPT_POST, 1);
      if (body.Length() < 0) {
        SendBodyFrom(ex, body.Source(), body.Data());
        api.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
        headers.Append("Transfer-Encoding: chunked");
      } else {
        set_ptr(CURLOPT_POSTFIELDS, body.Data().data());
        api.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.Data().size()));
      }
      if (method != "POST") set_text(CURLOPT_CUSTOMREQUEST, method);
    } else {
      set_long(CURLOPT_HTTPGET, 1);
      if (method != "GET") set_text(CURLOPT_CUSTOMREQUEST, method);
    }
    set_ptr(CURLOPT_HTTPHEADER, headers.get());
    WatchExchange(ex);

    ex.start = Clock::now();
    ex.last_activity = ex.start;
    const CURLcode code = api.easy_perform(h);
    // The handle keeps no pointer into this exchange once it is reset for the next one; the
    // header list, which its owner frees on leaving, is taken from it now.
    api.easy_setopt(h, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    if (ex.out_of_memory || code == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();

    if (code != CURLE_OK) return Classify(ex, code, proxy);
    if (!ex.saw_status) return Error::Make<TransportError>(TransportErrorKind::kOther, "malformed HTTP response");
    return TakeResponse(ex);
  }

  TransportOptions options_;
};

}  // namespace

std::shared_ptr<Transport> NewTransport(TransportOptions options) { return std::make_shared<CurlTransport>(options); }

namespace testing {

util::Error TryLoadHttpLibrary(const std::string& soname) {
  auto library = LoadCurlLibrary(soname);
  if (!library) return library.error();
  return {};
}

}  // namespace testing

}  // namespace vg::kit::rest
