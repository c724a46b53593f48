#include "kit/rest/redirect.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace vg::kit::rest {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The port a connection to the URL uses. A port written with leading zeros stays as written,
// so it counts as another origin: the safe side.
std::string EffectivePort(const util::URL& url) {
  std::string port = url.Port();
  if (!port.empty()) return port;
  if (url.Scheme == "https") return "443";
  if (url.Scheme == "http") return "80";
  return "";
}

}  // namespace

bool SameOrigin(const util::URL& a, const util::URL& b) {
  return Lower(a.Scheme) == Lower(b.Scheme) && Lower(a.Hostname()) == Lower(b.Hostname()) &&
         EffectivePort(a) == EffectivePort(b);
}

RedirectVerdict JudgeRedirect(const util::URL& from, const util::URL& to, RedirectScope scope) {
  if (Lower(from.Scheme) == "https" && Lower(to.Scheme) == "http") return RedirectVerdict::kRefuseDowngrade;
  if (SameOrigin(from, to)) return RedirectVerdict::kFollow;
  return scope == RedirectScope::kSameOrigin ? RedirectVerdict::kRefuseOtherOrigin
                                             : RedirectVerdict::kFollowWithoutCredentials;
}

}  // namespace vg::kit::rest
