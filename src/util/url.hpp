// URLs as the HTTP layer and the service client see them: parsing into parts, writing back
// the normal text form, query strings with form encoding (space as "+"), path escaping and
// lexical path cleaning. Parsing keeps the escaped form of the path as written, so a URL
// that is parsed and written back unchanged keeps its bytes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace vg::util {

// A multi-map of query parameters or form fields. Keys iterate in ascending byte order,
// which is the order of their encoding; the values of one key keep their insertion order.
using Values = std::map<std::string, std::vector<std::string>>;

// Form encoding of `values`: key=value pairs joined by "&", keys in ascending byte order,
// every byte outside [A-Za-z0-9-_.~] percent-escaped and space written as "+".
std::string EncodeQuery(const Values& values);

// Parses a query string ("a=1&b=2"). Pairs that cannot be decoded are skipped; the error of
// the first of them is returned beside the rest (`error` may be null).
Values ParseQuery(std::string_view query, Error* error = nullptr);

std::string QueryEscape(std::string_view text);
Result<std::string> QueryUnescape(std::string_view text);
// Escaping of one path segment ("/" is escaped too).
std::string PathEscape(std::string_view text);
Result<std::string> PathUnescape(std::string_view text);

// Lexical cleaning of a slash-separated path: repeated slashes become one, "." elements go,
// ".." removes the element before it (never above the root of a rooted path), a trailing
// slash is dropped. An empty result is ".".
std::string CleanPath(std::string_view path);

struct URL {
  std::string Scheme;    // lower case, without ":"
  std::string Opaque;    // the part after "scheme:" when it does not begin with "/"
  std::string UserInfo;  // as written (escaped), without "@"
  bool HasUserInfo = false;
  std::string Host;         // host or host:port
  std::string Path;         // decoded
  std::string RawPath;      // the escaped path as written, when it differs from the default escaping
  bool ForceQuery = false;  // a "?" with nothing after it
  std::string RawQuery;     // without "?"
  std::string Fragment;     // decoded
  std::string RawFragment;  // the escaped fragment as written, when it differs

  // The normal text form.
  std::string String() const;
  // The path in escaped form ("" for an empty path).
  std::string EscapedPath() const;
  std::string EscapedFragment() const;
  // Path and query as sent in a request line ("/" for an empty path).
  std::string RequestURI() const;
  // The host without port and without the brackets of an IPv6 literal.
  std::string Hostname() const;
  // The port after the host, or "".
  std::string Port() const;
  Values Query() const;
  bool IsAbs() const { return !Scheme.empty(); }
  // Resolves a reference against this URL as a base (relative links, redirect locations).
  URL ResolveReference(const URL& ref) const;
};

// Parses an absolute URL or a reference. Errors read `parse "<url>": <reason>`.
Result<URL> ParseURL(std::string_view raw);

}  // namespace vg::util
