#include "kit/trace/secrets.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "kit/trace/sanitize.hpp"
#include "util/base64.hpp"
#include "util/environment.hpp"
#include "util/url.hpp"

namespace vg::kit::trace {
namespace {

// What is looked for, and what stands in its place.
struct Mask {
  std::string find;
  std::string replace;
  bool operator==(const Mask&) const = default;
};

std::vector<Mask>& Registered() {
  static std::vector<Mask> masks;
  return masks;
}

void Add(std::vector<Mask>& masks, std::string find, std::string replace) {
  if (find.empty()) return;
  Mask mask{std::move(find), std::move(replace)};
  if (std::find(masks.begin(), masks.end(), mask) == masks.end()) masks.push_back(std::move(mask));
}

void AddValue(std::vector<Mask>& masks, std::string_view value) {
  if (value.size() >= kMinimumSecretLength) Add(masks, std::string(value), std::string(kPrivateDataPlaceholder));
}

void AddPassword(std::vector<Mask>& masks, std::string_view url) {
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
  // The user information runs to the last "@", as a password may hold ":" and "@" of its own; a
  // reader that stops at the first "@" sees a shorter password, which is masked as well.
  for (const auto at : {url.rfind('@'), url.find('@')}) {
    if (at == std::string_view::npos) return;
    const std::string_view user_info = url.substr(0, at);
    const auto colon = user_info.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view password = user_info.substr(colon + 1);
    if (password.empty()) continue;
    Add(masks, ":" + std::string(password) + "@", ":" + std::string(kPrivateDataPlaceholder) + "@");
    AddValue(masks, password);
    if (const auto decoded = util::PathUnescape(password); decoded.ok() && *decoded != password) {
      AddValue(masks, *decoded);
    }
  }
}

void ReplaceAll(std::string& text, const Mask& mask) {
  for (auto at = text.find(mask.find); at != std::string::npos; at = text.find(mask.find, at + mask.replace.size())) {
    text.replace(at, mask.find.size(), mask.replace);
  }
}

}  // namespace

void AddToken(std::string_view stored) {
  const auto blank = stored.find(' ');
  AddValue(Registered(), blank == std::string_view::npos ? stored : stored.substr(blank + 1));
}

void AddClientCredentials(std::string_view client_id, std::string_view client_secret) {
  auto& masks = Registered();
  const std::string basic =
      util::Base64Encode(std::string(client_id) + ":" + std::string(client_secret), util::kBase64Std);
  Add(masks, "Basic " + basic, "Basic " + std::string(kPrivateDataPlaceholder));
  AddValue(masks, basic);
  AddValue(masks, client_secret);
}

void AddProxyURL(std::string_view url) { AddPassword(Registered(), url); }

std::string MaskSecrets(std::string_view text) {
  // The proxy variables are read where they are used, for every exchange; so are they here.
  std::vector<Mask> masks = Registered();
  for (const char* name : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"}) {
    AddPassword(masks, util::Getenv(name));
  }
  std::string out(text);
  if (masks.empty()) return out;
  // The longest first, so that a secret holding another is masked whole.
  std::stable_sort(masks.begin(), masks.end(),
                   [](const Mask& a, const Mask& b) { return a.find.size() > b.find.size(); });
  for (const auto& mask : masks) ReplaceAll(out, mask);
  return out;
}

void ClearSecretsForTesting() { Registered().clear(); }

}  // namespace vg::kit::trace
