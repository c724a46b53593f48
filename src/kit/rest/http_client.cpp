#include "kit/rest/http_client.hpp"

#include <cctype>
#include <string>

namespace vg::kit::rest {
namespace {

constexpr int kMaxRedirects = 10;

std::string OpOf(const std::string& method) {
  std::string m = method.empty() ? "GET" : method;
  for (std::size_t i = 1; i < m.size(); ++i) m[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[i])));
  return m;
}

// A URL as an error shows it: a password in it is masked, and a URL too long to read (a
// hostile paging token) is cut after its first KiB.
std::string ForError(const util::URL& url) {
  constexpr std::size_t kShown = 1024;
  std::string text;
  if (const auto colon = url.UserInfo.find(':'); colon != std::string::npos) {
    util::URL masked = url;
    masked.UserInfo = url.UserInfo.substr(0, colon) + ":***";
    text = masked.String();
  } else {
    text = url.String();
  }
  if (text.size() <= kShown) return text;
  return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " bytes)";
}

util::Error RefusedRedirect(const util::URL& to, RedirectVerdict verdict) {
  const char* why = verdict == RedirectVerdict::kRefuseDowngrade ? "it leaves https for plain http"
                                                                 : "the request may not leave its origin";
  return util::Error::Text("refused to follow the redirect to \"" + ForError(to) + "\": " + why);
}

}  // namespace

TransportErrorKind URLError::Kind() const {
  const auto* t = cause_.as<TransportError>();
  return t ? t->kind() : TransportErrorKind::kOther;
}

std::string URLError::text() const {
  if (Kind() == TransportErrorKind::kDeadlineExceeded) return cause_.text();
  return op_ + " \"" + url_ + "\": " + cause_.text();
}

util::Result<HttpResponse> HttpClient::Do(HttpRequest& request) const {
  const std::string op = OpOf(request.Method);
  const Context ctx = request.Ctx.WithTimeout(timeout_);
  HttpRequest* current = &request;
  HttpRequest next;
  for (int redirects = 0;; ++redirects) {
    current->Ctx = ctx;
    auto response = transport_->RoundTrip(*current);
    if (!response) return util::Error::Make<URLError>(op, ForError(current->URL), response.error());

    // Whether the answer came from another origin than the one the request was sent to.
    response->OtherOrigin = !SameOrigin(request.URL, current->URL);
    const int code = response->StatusCode;
    const std::string method = current->Method.empty() ? "GET" : current->Method;
    const bool see_other = code == 301 || code == 302 || code == 303;
    if (!see_other && code != 307 && code != 308) return response;
    // A write keeps its method and body whatever the code, so that it is never silently
    // changed into a GET that drops it; a GET or HEAD on 301, 302 or 303 goes on without a body.
    const bool write = method != "GET" && method != "HEAD";
    const bool keep_body = !see_other || write;
    if (keep_body && !current->Body.Replayable()) return response;
    const std::string location = response->Header.Get("Location");
    if (location.empty()) return response;
    auto target = util::ParseURL(location);
    if (!target) {
      return util::Error::Make<URLError>(
          op, ForError(current->URL),
          util::Error::Text("failed to parse Location header \"" + location + "\": " + target.error().text()));
    }
    const util::URL next_url = current->URL.ResolveReference(*target);
    if (redirects + 1 >= kMaxRedirects) {
      return util::Error::Make<URLError>(op, ForError(next_url), util::Error::Text("stopped after 10 redirects"));
    }

    const RedirectVerdict verdict = JudgeRedirect(current->URL, next_url, current->Redirects);
    if (verdict == RedirectVerdict::kRefuseDowngrade || verdict == RedirectVerdict::kRefuseOtherOrigin) {
      return util::Error::Make<URLError>(op, ForError(current->URL), RefusedRedirect(next_url, verdict));
    }
    if (see_other && write && verdict != RedirectVerdict::kFollow) {
      return util::Error::Make<URLError>(
          op, ForError(current->URL),
          util::Error::Text("refused to follow the redirect to \"" + ForError(next_url) + "\": the answer " +
                            std::to_string(code) + " to a " + method + " leads to another origin"));
    }

    HttpRequest follow;
    follow.Method = method;
    follow.URL = next_url;
    follow.Header = current->Header;
    follow.Redirects = current->Redirects;
    if (keep_body) follow.Body = current->Body;
    if (verdict == RedirectVerdict::kFollowWithoutCredentials) {
      for (const char* key : {"Authorization", "Www-Authenticate", "Cookie", "Cookie2"}) follow.Header.Del(key);
    }
    // No Referer, as curl sends none: the path and query of the last URL stay with its origin.
    next = std::move(follow);
    current = &next;
  }
}

std::shared_ptr<const HttpClient> DefaultHttpClient() {
  static const auto client = std::make_shared<const HttpClient>(NewTransport());
  return client;
}

}  // namespace vg::kit::rest
