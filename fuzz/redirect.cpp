// The redirect decision. The input is a request's URL and a Location, split at the first line
// feed; the Location is resolved against the request's URL as the client does. Invariants:
// the origin compare is symmetric and reflexive; a redirect from https to plain http is never
// followed; a redirect that keeps every credential stays within its origin; a request kept to
// its origin never leaves it; a redirect to the very same URL is always followed.
#include <cstdint>
#include <string>
#include <string_view>

#include "support.hpp"
#include "kit/rest/redirect.hpp"
#include "util/url.hpp"

namespace {

using namespace vg;
using fuzz::Check;
using kit::rest::RedirectScope;
using kit::rest::RedirectVerdict;

bool IsScheme(const util::URL& url, std::string_view scheme) {
  if (url.Scheme.size() != scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    if ((url.Scheme[i] | 0x20) != scheme[i]) return false;
  }
  return true;
}

void Judge(const util::URL& from, const util::URL& to) {
  const std::string a = from.String();
  const std::string b = to.String();
  const bool same = kit::rest::SameOrigin(from, to);
  Check(same == kit::rest::SameOrigin(to, from), "the origin compare is not symmetric", a, b);
  Check(kit::rest::SameOrigin(from, from), "a URL is not of its own origin", a);
  for (const RedirectScope scope : {RedirectScope::kAnyOrigin, RedirectScope::kSameOrigin}) {
    const RedirectVerdict verdict = kit::rest::JudgeRedirect(from, to, scope);
    const bool followed = verdict == RedirectVerdict::kFollow || verdict == RedirectVerdict::kFollowWithoutCredentials;
    if (IsScheme(from, "https") && IsScheme(to, "http")) {
      Check(!followed, "a redirect from https to http is followed", a, b);
    }
    if (verdict == RedirectVerdict::kFollow) Check(same, "credentials follow a redirect to another origin", a, b);
    if (scope == RedirectScope::kSameOrigin) {
      Check(verdict != RedirectVerdict::kFollowWithoutCredentials, "a request kept to its origin leaves it", a, b);
    }
    Check(kit::rest::JudgeRedirect(from, from, scope) == RedirectVerdict::kFollow,
          "a redirect to the same URL is not followed", a);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const std::size_t cut = text.find('\n');
  if (cut == std::string_view::npos) return 0;
  auto from = util::ParseURL(std::string(text.substr(0, cut)));
  auto location = util::ParseURL(std::string(text.substr(cut + 1)));
  if (!from || !location) return 0;
  Judge(*from, *location);
  Judge(*from, from->ResolveReference(*location));
  return 0;
}
