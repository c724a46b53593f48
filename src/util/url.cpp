/*
 * Parses URLs into parts, writes them back, resolves references and encodes query strings. Escape
 * and Unescape do the byte work, with ShouldEscape deciding by Mode what may stand bare. ParseURL
 * cuts off the fragment, then ParseWithoutFragment takes scheme, query, authority and path in that
 * order, since each cut relies on the one before. Paths and fragments are held decoded, with a raw
 * copy beside them only when default escaping would not give the same text back; EscapedPath and
 * EscapedFragment use that copy only while it still decodes to the current value.
 */
#include "util/url.hpp"

#include <algorithm>
#include <cctype>

#include "util/hex.hpp"

namespace vg::util {
namespace {

// Where a text is being escaped decides which reserved bytes may stay.
enum class Mode { kPath, kPathSegment, kHost, kUserPassword, kQueryComponent, kFragment };

bool IsAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Letters, digits and -_.~ stay bare in every mode, and a byte in none of the lists is escaped,
// '%' included. Hosts ask their own list first; what falls through it, such as '/' or '@', reaches
// the final return.
bool ShouldEscape(unsigned char c, Mode mode) {
  if (IsAlnum(c)) return false;
  if (mode == Mode::kHost) {
    // The case lists are tables, a row a line.
    // clang-format off
    switch (c) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
      case ';': case '=': case ':': case '[': case ']': case '<': case '>': case '"':
        return false;
      default: break;
    }
    // clang-format on
  }
  // The case lists are tables, a row a line.
  // clang-format off
  switch (c) {
    case '-': case '_': case '.': case '~':
      return false;
    case '$': case '&': case '+': case ',': case '/': case ':': case ';': case '=': case '?': case '@':
      switch (mode) {
        // A '/' separates segments in a whole path and stays, but a bare '?' would start the
        // query.
        case Mode::kPath: return c == '?';
        case Mode::kPathSegment: return c == '/' || c == ';' || c == ',' || c == '?';
        case Mode::kUserPassword: return c == '@' || c == '/' || c == '?' || c == ':';
        // A bare '+' would decode to a space, and a bare '&' or '=' would split the pair, so a
        // query escapes them all.
        case Mode::kQueryComponent: return true;
        case Mode::kFragment: return false;
        case Mode::kHost: break;
      }
      break;
    default: break;
  }
  // clang-format on
  if (mode == Mode::kFragment && (c == '!' || c == '(' || c == ')' || c == '*')) return false;
  return true;
}

std::string Escape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (!ShouldEscape(c, mode)) {
      out += ch;
    } else if (c == ' ' && mode == Mode::kQueryComponent) {
      // Only a query writes a space as '+'; the other modes give %20.
      out += '+';
    } else {
      out += '%';
      AppendHexByte(out, c, HexCase::kUpper);
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

Result<std::string> Unescape(std::string_view s, Mode mode) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      // The length test comes first to keep both reads in range: "%4" has size 2 and fails at i =
      // 0. substr clamps, so the message shows whatever is left of the text.
      if (i + 2 >= s.size() || HexValue(s[i + 1]) < 0 || HexValue(s[i + 2]) < 0) {
        return Error::Text("invalid URL escape " + Quoted(s.substr(i, 3)));
      }
      // "%2F" gives 2 * 16 + 15 = 47, which is '/'. The loop's own ++i then steps past the second
      // digit.
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else if (c == '+' && mode == Mode::kQueryComponent) {
      out += ' ';
    } else {
      // A host may hold bytes from 0x80 up as they are, but a bare ASCII byte that needs escaping
      // is an error there. Other modes let it through.
      if (mode == Mode::kHost && static_cast<unsigned char>(c) < 0x80 &&
          ShouldEscape(static_cast<unsigned char>(c), mode)) {
        return Error::Text("invalid character " + Quoted(s.substr(i, 1)) + " in host name");
      }
      out += c;
    }
  }
  return out;
}

// Whether `s` is a valid escaped form for `mode` (used to keep a path as written).
bool ValidEncoded(std::string_view s, Mode mode) {
  // Looser than Escape: '[' and ']' pass here although Escape would write them as %5B and %5D. A
  // '%' passes without a look at its digits, so callers run Unescape afterwards.
  for (const char ch : s) {
    // The case lists are tables, a row a line.
    // clang-format off
    switch (ch) {
      case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
      case ';': case '=': case ':': case '@': case '[': case ']': case '%':
        break;
      default:
        if (ShouldEscape(static_cast<unsigned char>(ch), mode)) return false;
    }
    // clang-format on
  }
  return true;
}

// Takes the port with its ':'. No port at all and a lone ":" both pass.
bool ValidOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  return std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Result<std::string> ParseHost(std::string_view host) {
  if (!host.empty() && host[0] == '[') {
    // The colons of an IPv6 address stand inside the brackets, so only what follows the last ']'
    // is read as a port.
    const auto close = host.rfind(']');
    if (close == std::string_view::npos) return Error::Text("missing ']' in host");
    const auto port = host.substr(close + 1);
    if (!ValidOptionalPort(port)) return Error::Text("invalid port " + Quoted(port) + " after host");
  } else if (const auto colon = host.rfind(':'); colon != std::string_view::npos) {
    const auto port = host.substr(colon);
    if (!ValidOptionalPort(port)) return Error::Text("invalid port " + Quoted(port) + " after host");
  }
  auto checked = Unescape(host, Mode::kHost);
  if (!checked) return checked.error();
  // The host is kept as written: only its bytes were checked.
  return std::string(host);
}

// Checks single bytes, so '%' passes whatever follows it. '@' is allowed because the caller splits
// at the last one: "a@b@host" arrives here as "a@b".
bool ValidUserInfo(std::string_view s) {
  for (const char c : s) {
    if (IsAlnum(static_cast<unsigned char>(c))) continue;
    // The case lists are tables, a row a line.
    // clang-format off
    switch (c) {
      case '-': case '.': case '_': case ':': case '~': case '!': case '$': case '&': case '\'':
      case '(': case ')': case '*': case '+': case ',': case ';': case '=': case '%': case '@':
        continue;
      default: return false;
    }
    // clang-format on
  }
  return true;
}

// Decodes `raw` into `decoded`, and keeps `raw` in `raw_out` only when the default escaping
// of the decoded text would not give it back.
Error SetEscaped(std::string_view raw, Mode mode, std::string& decoded, std::string& raw_out) {
  // Decoding comes first, so a failure leaves both outputs unchanged.
  auto text = Unescape(raw, mode);
  if (!text) return text.error();
  decoded = *text;
  // "/a%20b" escapes back to itself and leaves raw_out empty. "/a%2Fb" decodes to "/a/b", which
  // escapes to "/a/b", so the written form is kept.
  raw_out = Escape(decoded, mode) == raw ? std::string() : std::string(raw);
  return {};
}

Error SetPath(URL& u, std::string_view p) { return SetEscaped(p, Mode::kPath, u.Path, u.RawPath); }

// Splits off the scheme ("http:"); an empty scheme when the text does not start with one.
Result<std::pair<std::string, std::string_view>> SplitScheme(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      // A scheme must begin with a letter, so "1a:b" comes back whole with an empty scheme.
      if (i == 0) return std::pair<std::string, std::string_view>{"", raw};
      continue;
    }
    if (c == ':') {
      if (i == 0) return Error::Text("missing protocol scheme");
      std::string scheme(raw.substr(0, i));
      std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                     [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
      return std::pair<std::string, std::string_view>{scheme, raw.substr(i + 1)};
    }
    // Another byte before the first ':', such as '/', means that a later colon is not a scheme's.
    return std::pair<std::string, std::string_view>{"", raw};
  }
  return std::pair<std::string, std::string_view>{"", raw};
}

Result<URL> ParseWithoutFragment(std::string_view raw) {
  URL u;
  for (const char c : raw) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return Error::Text("invalid control character in URL");
    }
  }
  if (raw.empty()) return u;
  if (raw == "*") {
    u.Path = "*";
    return u;
  }
  auto scheme = SplitScheme(raw);
  if (!scheme) return scheme.error();
  u.Scheme = scheme->first;
  std::string_view rest = scheme->second;

  // "/a?" and "/a" both have an empty query, so the flag remembers the '?'. It is set only for a
  // single, final '?': "/a?b?" gives the RawQuery "b?" instead.
  if (!rest.empty() && rest.back() == '?' && std::count(rest.begin(), rest.end(), '?') == 1) {
    u.ForceQuery = true;
    rest.remove_suffix(1);
  } else if (const auto q = rest.find('?'); q != std::string_view::npos) {
    u.RawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  // After a scheme, a rest that does not begin with '/' is opaque: "mailto:x" ends here without
  // host or path.
  if (rest.empty() || rest[0] != '/') {
    if (!u.Scheme.empty()) {
      u.Opaque = std::string(rest);
      return u;
    }
    // "a:b/c" without a scheme would read back as a scheme.
    const auto colon = rest.find(':');
    // Without a '/', find gives npos, the largest value, so "1a:b" fails too, while "./a:b"
    // passes.
    if (colon != std::string_view::npos && colon < rest.find('/')) {
      return Error::Text("first path segment in URL cannot contain colon");
    }
  }

  if (rest.substr(0, 2) == "//" && (!u.Scheme.empty() || rest.substr(0, 3) != "///")) {
    auto authority = rest.substr(2);
    // Cleared first, so an authority without a '/' leaves an empty path. Otherwise the path keeps
    // its leading slash.
    rest = {};
    if (const auto slash = authority.find('/'); slash != std::string_view::npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    std::string_view host_part = authority;
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      const auto userinfo = authority.substr(0, at);
      if (!ValidUserInfo(userinfo)) return Error::Text("invalid userinfo");
      u.UserInfo = std::string(userinfo);
      // Kept apart from the text, so that the empty userinfo of "//@h" is still written back with
      // its '@'.
      u.HasUserInfo = true;
      host_part = authority.substr(at + 1);
    }
    auto host = ParseHost(host_part);
    if (!host) return host.error();
    u.Host = *host;
  }
  if (auto err = SetPath(u, rest)) return err;
  return u;
}

// Joins a reference path to a base path and resolves dot elements. Callers pass escaped paths, so
// a %2F does not count as a separator. Base "/a/b/c" with "../d" joins to "/a/b/../d" and gives
// "/a/d". The result is empty or begins with '/', and repeated slashes stay, unlike in CleanPath.
std::string ResolvePath(const std::string& base, const std::string& ref) {
  std::string full;
  if (ref.empty()) {
    full = base;
  } else if (ref[0] != '/') {
    const auto slash = base.rfind('/');
    full = (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + ref;
  } else {
    full = ref;
  }
  if (full.empty()) return "";

  // For a rooted path dst carries one extra leading slash while it grows, so "/a" is held as
  // "//a". The last step before the return removes it.
  std::string dst = "/";
  bool first = true;
  std::string_view remaining = full;
  std::string_view elem;
  bool found = true;
  while (found) {
    const auto slash = remaining.find('/');
    found = slash != std::string_view::npos;
    elem = remaining.substr(0, slash);
    remaining = found ? remaining.substr(slash + 1) : std::string_view();
    if (elem == ".") {
      first = false;
      continue;
    }
    if (elem == "..") {
      // Without the extra slash "//a/b" is "/a/b"; it is cut at index 2 and rebuilt as "//a".
      const std::string str = dst.substr(1);
      const auto index = str.rfind('/');
      dst = "/";
      if (index == std::string::npos) {
        // No element is left to remove, so a further ".." stays at the root, and the next element
        // must not add a slash of its own.
        first = true;
      } else {
        dst += str.substr(0, index);
      }
    } else {
      if (!first) dst += '/';
      dst += elem;
      first = false;
    }
  }
  // A final dot element stands for a directory: "/a/b/.." gives "/a/", not "/a".
  if (elem == "." || elem == "..") dst += '/';
  if (dst.size() > 1 && dst[1] == '/') dst.erase(0, 1);
  return dst;
}

}  // namespace

std::string QueryEscape(std::string_view text) { return Escape(text, Mode::kQueryComponent); }
Result<std::string> QueryUnescape(std::string_view text) { return Unescape(text, Mode::kQueryComponent); }
std::string PathEscape(std::string_view text) { return Escape(text, Mode::kPathSegment); }
Result<std::string> PathUnescape(std::string_view text) { return Unescape(text, Mode::kPathSegment); }

std::string EncodeQuery(const Values& values) {
  std::string out;
  for (const auto& [key, list] : values) {
    const std::string k = QueryEscape(key);
    for (const auto& v : list) {
      // Each pair adds at least its '=', so an empty `out` means that this is the first pair. A
      // key with an empty list writes nothing.
      if (!out.empty()) out += '&';
      out += k;
      out += '=';
      out += QueryEscape(v);
    }
  }
  return out;
}

// "a=1&b=%zz&c" gives a = "1" and c = "", with the error of the bad escape beside them.
Values ParseQuery(std::string_view query, Error* error) {
  Values values;
  Error first;
  while (!query.empty()) {
    const auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // The test runs on the undecoded text, so a value may still hold a semicolon written as %3B.
    if (pair.find(';') != std::string_view::npos) {
      if (!first) first = Error::Text("invalid semicolon separator in query");
      continue;
    }
    if (pair.empty()) continue;
    // The first '=' splits the pair: "a=b=c" has the value "b=c".
    const auto eq = pair.find('=');
    auto key = QueryUnescape(pair.substr(0, eq));
    auto value = QueryUnescape(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
    if (!key || !value) {
      if (!first) first = !key ? key.error() : value.error();
      continue;
    }
    values[*key].push_back(*value);
  }
  // Written on success too, so an error left in the caller's variable from before is replaced.
  if (error) *error = first;
  return values;
}

// Works as a stack of views into `path`, joined at the end. "/a/../../b" gives "/b", and
// "a/../../b" gives "../b".
std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // After the last element start becomes size + 1, which ends the loop; a start equal to size only
  // yields an empty element.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const auto elem = path.substr(start, end - start);
    start = end + 1;
    if (elem.empty() || elem == ".") continue;
    if (elem == "..") {
      // A ".." already on the stack has nothing to cancel, so further ones pile up in a relative
      // path. At a root they are dropped.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(elem);
      }
      continue;
    }
    parts.push_back(elem);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

// Path is public and may change after parsing, so RawPath is used only while it still decodes to
// Path.
std::string URL::EscapedPath() const {
  if (!RawPath.empty() && ValidEncoded(RawPath, Mode::kPath)) {
    auto decoded = Unescape(RawPath, Mode::kPath);
    if (decoded && *decoded == Path) return RawPath;
  }
  // Escape would turn the asterisk into %2A.
  if (Path == "*") return "*";
  return Escape(Path, Mode::kPath);
}

std::string URL::EscapedFragment() const {
  if (!RawFragment.empty() && ValidEncoded(RawFragment, Mode::kFragment)) {
    auto decoded = Unescape(RawFragment, Mode::kFragment);
    if (decoded && *decoded == Fragment) return RawFragment;
  }
  return Escape(Fragment, Mode::kFragment);
}

std::string URL::String() const {
  std::string out;
  if (!Scheme.empty()) out += Scheme + ":";
  // Opaque, when set, is written in place of userinfo, host and path.
  if (!Opaque.empty()) {
    out += Opaque;
  } else {
    if (!Scheme.empty() || !Host.empty() || HasUserInfo) {
      if (!Host.empty() || !Path.empty() || HasUserInfo) out += "//";
      if (HasUserInfo) out += UserInfo + "@";
      out += Host;
    }
    std::string path = EscapedPath();
    // Without this slash a relative path would run on from the host name.
    if (!path.empty() && path[0] != '/' && !Host.empty()) out += '/';
    // Written bare, a path that starts with "//" would read back as a host: its second slash is
    // written escaped.
    if (out.empty() && path.starts_with("//")) path.replace(1, 1, "%2F");
    if (out.empty()) {
      // A first segment with a colon would read back as a scheme.
      const auto colon = path.find(':');
      if (colon != std::string::npos && colon < path.find('/')) out += "./";
    }
    out += path;
  }
  if (ForceQuery || !RawQuery.empty()) out += "?" + RawQuery;
  if (!Fragment.empty()) out += "#" + EscapedFragment();
  return out;
}

std::string URL::RequestURI() const {
  std::string result = Opaque;
  if (result.empty()) {
    result = EscapedPath();
    if (result.empty()) result = "/";
  } else if (result.substr(0, 2) == "//") {
    // ParseURL yields no Opaque that begins with "//". For one set by hand the scheme goes in
    // front, which makes the target an absolute URL.
    result = Scheme + ":" + result;
  }
  if (ForceQuery || !RawQuery.empty()) result += "?" + RawQuery;
  return result;
}

std::string URL::Hostname() const {
  std::string_view host = Host;
  if (!host.empty() && host[0] == '[') {
    // "[::1]:80" has its ']' at 4, so substr(1, 3) gives "::1".
    const auto close = host.find(']');
    return std::string(close == std::string_view::npos ? host.substr(1) : host.substr(1, close - 1));
  }
  const auto colon = host.rfind(':');
  if (colon != std::string_view::npos && ValidOptionalPort(host.substr(colon)))
    return std::string(host.substr(0, colon));
  return std::string(host);
}

std::string URL::Port() const {
  std::string_view host = Host;
  std::size_t from = 0;
  if (!host.empty() && host[0] == '[') {
    // Searching from the ']' skips the colons of the address itself.
    from = host.find(']');
    if (from == std::string_view::npos) return "";
  }
  const auto colon = host.find(':', from);
  // A second colon leaves it unclear where a port would start, so none is reported.
  if (colon == std::string_view::npos || host.rfind(':') != colon) return "";
  const auto port = host.substr(colon);
  return ValidOptionalPort(port) ? std::string(port.substr(1)) : "";
}

// No error pointer is passed, so pairs that cannot be decoded are left out silently.
Values URL::Query() const { return ParseQuery(RawQuery); }

URL URL::ResolveReference(const URL& ref) const {
  URL url = ref;
  if (ref.Scheme.empty()) url.Scheme = Scheme;
  if (!ref.Scheme.empty() || !ref.Host.empty() || ref.HasUserInfo) {
    // A joined path of escaped paths always decodes, so setting it cannot fail.
    (void)SetPath(url, ResolvePath(ref.EscapedPath(), ""));
    return url;
  }
  if (!ref.Opaque.empty()) {
    url.UserInfo.clear();
    url.HasUserInfo = false;
    url.Host.clear();
    url.Path.clear();
    url.RawPath.clear();
    return url;
  }
  // An empty reference means the base itself, with query and fragment. "#x" replaces the fragment
  // alone, and a bare "?" drops the base's query.
  if (ref.Path.empty() && !ref.ForceQuery && ref.RawQuery.empty()) {
    url.RawQuery = RawQuery;
    if (ref.Fragment.empty()) {
      url.Fragment = Fragment;
      url.RawFragment = RawFragment;
    }
  }
  // An opaque base has no path to join with, so its text is taken over whole.
  if (ref.Path.empty() && !Opaque.empty()) {
    url.Opaque = Opaque;
    url.UserInfo.clear();
    url.HasUserInfo = false;
    url.Host.clear();
    url.Path.clear();
    url.RawPath.clear();
    return url;
  }
  url.Host = Host;
  url.UserInfo = UserInfo;
  url.HasUserInfo = HasUserInfo;
  // A joined path of escaped paths always decodes, so setting it cannot fail.
  (void)SetPath(url, ResolvePath(EscapedPath(), ref.EscapedPath()));
  return url;
}

Result<URL> ParseURL(std::string_view raw) {
  // The fragment goes first, because a '?' or ':' behind the '#' belongs to it and must not be
  // read as a query or scheme.
  const auto hash = raw.find('#');
  auto url = ParseWithoutFragment(raw.substr(0, hash));
  Error err = url.error();
  // The error test also guards url->, which needs a parsed URL to store the fragment in.
  if (!err && hash != std::string_view::npos) {
    err = SetEscaped(raw.substr(hash + 1), Mode::kFragment, url->Fragment, url->RawFragment);
  }
  if (err) return Error::Text("parse " + Quoted(raw) + ": " + err.text());
  return url;
}

}  // namespace vg::util
