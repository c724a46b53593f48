// The decision a redirect asks for: whether it may be followed at all, and whether the
// request's credentials may go along. Pure, so that it can be tested by a table and fuzzed.
#pragma once

#include "util/url.hpp"

namespace vg::kit::rest {

// How far a request may be redirected.
enum class RedirectScope {
  kAnyOrigin,   // anywhere but from https to http; credentials only within the origin
  kSameOrigin,  // only within its origin: a grant's form and credentials must not be re-sent elsewhere
};

enum class RedirectVerdict {
  kFollow,                    // same origin: the request goes on with all its fields
  kFollowWithoutCredentials,  // another origin: no Authorization, no cookies
  kRefuseDowngrade,           // from https to http: nothing is sent
  kRefuseOtherOrigin,         // another origin, and the request is kept to its own
};

// Scheme, host name (without regard to case) and port (the scheme's default when none is
// written) are all equal.
bool SameOrigin(const util::URL& a, const util::URL& b);

RedirectVerdict JudgeRedirect(const util::URL& from, const util::URL& to, RedirectScope scope);

}  // namespace vg::kit::rest
