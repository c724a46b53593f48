// The session's own secrets, masked by value wherever text that came from a peer or from
// libcurl is shown: a service or identity service may echo what it was sent, and libcurl quotes
// a proxy address, password and all, in its errors. Masking by name (Sanitize) misses both.
#pragma once

#include <string>
#include <string_view>

namespace vg::kit::trace {

// Shorter values are not masked on their own: they would mask ordinary words and numbers.
// Their forms in context (a URL's ":password@", "Basic " and the credentials) still are.
inline constexpr std::size_t kMinimumSecretLength = 6;

// A bearer or refresh token as stored: the scheme word in front, if any, is kept readable.
void AddToken(std::string_view stored);
// A client's identity credentials and their Basic form.
void AddClientCredentials(std::string_view client_id, std::string_view client_secret);
// A proxy address's password, as written and percent-decoded.
void AddProxyURL(std::string_view url);

// `text` with every known secret replaced by the placeholder, the passwords of the proxy
// variables in the environment included.
std::string MaskSecrets(std::string_view text);

// Forgets every secret added (tests).
void ClearSecretsForTesting();

}  // namespace vg::kit::trace
