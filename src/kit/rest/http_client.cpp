#include "kit/rest/http_client.hpp"

#include <cctype>

namespace vg::kit::rest {
namespace {

constexpr int kMaxRedirects = 10;

std::string OpOf(const std::string& method) {
  std::string m = method.empty() ? "GET" : method;
  for (std::size_t i = 1; i < m.size(); ++i) m[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[i])));
  return m;
}

// The Referer of a redirected request: the previous URL without credentials (a redirect from
// https to http never gets this far).
std::string RefererFor(const util::URL& last) {
  util::URL ref = last;
  ref.UserInfo.clear();
  ref.HasUserInfo = false;
  ref.Fragment.clear();
  ref.RawFragment.clear();
  return ref.String();
}

// A URL as an error shows it: a password in it is masked.
std::string ForError(const util::URL& url) {
  const auto colon = url.UserInfo.find(':');
  if (colon == std::string::npos) return url.String();
  util::URL masked = url;
  masked.UserInfo = url.UserInfo.substr(0, colon) + ":***";
  return masked.String();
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

    const int code = response->StatusCode;
    const std::string method = current->Method.empty() ? "GET" : current->Method;
    bool keep_body = false;
    std::string next_method = method;
    if (code == 301 || code == 302 || code == 303) {
      if (method != "GET" && method != "HEAD") next_method = "GET";
    } else if (code == 307 || code == 308) {
      keep_body = true;
      if (!current->Body.Replayable()) return response;
    } else {
      return response;
    }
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

    HttpRequest follow;
    follow.Method = next_method;
    follow.URL = next_url;
    follow.Header = current->Header;
    follow.Redirects = current->Redirects;
    if (keep_body) follow.Body = current->Body;
    if (verdict == RedirectVerdict::kFollowWithoutCredentials) {
      for (const char* key : {"Authorization", "Www-Authenticate", "Cookie", "Cookie2"}) follow.Header.Del(key);
    }
    follow.Header.Set("Referer", RefererFor(current->URL));
    next = std::move(follow);
    current = &next;
  }
}

std::shared_ptr<const HttpClient> DefaultHttpClient() {
  static const auto client = std::make_shared<const HttpClient>(NewTransport());
  return client;
}

}  // namespace vg::kit::rest
