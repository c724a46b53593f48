// Unsigned JSON Web Tokens for tests: a header, the given payload and a dummy signature.
#pragma once

#include <string>

#include "util/base64.hpp"

namespace vg::kit::configuration::testing {

inline std::string Base64Url(const std::string& text) { return util::Base64Encode(text, util::kBase64RawUrl); }
inline std::string Base64UrlPadded(const std::string& text) { return util::Base64Encode(text, util::kBase64Url); }

inline std::string Jwt(const std::string& payload) {
  return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." + Base64Url(payload) + ".c2ln";
}

}  // namespace vg::kit::configuration::testing
