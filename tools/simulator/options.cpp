/*
 * Turns the command line into an Options value through a table of rules. ParseOptions looks up the
 * flag in Rules(), takes its value from the same argument or the next one, and lets the rule's
 * apply check and store it. The first error ends parsing and is returned in place of the options.
 * Defaults that depend on what was given are filled in after the last argument; the plain ones
 * come from the Options struct.
 */
#include "simulator/options.hpp"

#include <charconv>
#include <functional>

#include "simulator/paging.hpp"

namespace vg::tools::simulator {
namespace {

#ifndef VG_SIM_CERT_DIR
// Must be a string literal, because ParseOptions joins it to the file names at compile time. A
// build can define another directory.
#define VG_SIM_CERT_DIR "certs"
#endif

// from_chars must consume the whole text, so "5s", " 5" and "+5" are refused, and so is an empty
// value. A number too large for long sets ec and gets the same message as one out of range. Both
// min and max are allowed values.
util::Result<long> Number(const std::string& flag, const std::string& text, long min, long max) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return util::Error::Text(flag + " wants a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                             ", got \"" + text + "\"");
  }
  return value;
}

// One option of the command line. apply gets the flag for its error messages; for an option
// without a value it gets an empty string.
struct OptionRule {
  const char* name;
  bool takes_value;
  std::function<util::Error(Options&, const std::string& flag, const std::string& value)> apply;
};

// The cast to T comes after the range check, so min and max must fit the field's type; for the int
// fields in Rules() the largest limit is 1000000.
template <class T>
OptionRule NumberSpec(const char* name, T Options::*field, long min, long max) {
  return {name, true, [field, min, max](Options& o, const std::string& flag, const std::string& v) -> util::Error {
            auto n = Number(flag, v, min, max);
            if (!n) return n.error();
            o.*field = T(n.value());
            return {};
          }};
}

// Port 0 is stored like any other, so the optional can tell "a free port" from "no such listener
// wanted".
OptionRule PortSpec(const char* name, std::optional<int> Options::*field) {
  return {name, true, [field](Options& o, const std::string& flag, const std::string& v) -> util::Error {
            auto n = Number(flag, v, 0, 65535);
            if (!n) return n.error();
            o.*field = int(n.value());
            return {};
          }};
}

// Stores the text unchecked. An empty --cert or --key ends up as the default path, since
// ParseOptions fills in empty ones.
OptionRule TextSpec(const char* name, std::string Options::*field) {
  return {name, true, [field](Options& o, const std::string&, const std::string& v) -> util::Error {
            o.*field = v;
            return {};
          }};
}

// Can only switch a field on; repeating the flag changes nothing.
OptionRule FlagSpec(const char* name, bool Options::*field) {
  return {name, false, [field](Options& o, const std::string&, const std::string&) -> util::Error {
            o.*field = true;
            return {};
          }};
}

const std::vector<OptionRule>& Rules() {
  constexpr long kDay = 24 * 3600;
  static const std::vector<OptionRule> kSpecs = {
      PortSpec("--https-port", &Options::https_port),
      PortSpec("--http-port", &Options::http_port),
      TextSpec("--port-file", &Options::port_file),
      TextSpec("--cert", &Options::cert_file),
      TextSpec("--key", &Options::key_file),
      {"--state", true,
       [](Options& o, const std::string&, const std::string& v) -> util::Error {
         // Not a TextSpec, since this field is an optional that stays unset without --state.
         o.state_file = v;
         return {};
       }},
      {"--user", true,
       [](Options& o, const std::string&, const std::string& v) -> util::Error {
         auto user = ParseUser(v);
         if (!user) return user.error();
         // Appended, so command-line order is kept; main seeds gateways for the first user.
         o.users.push_back(std::move(user.value()));
         return {};
       }},
      {"--iam-client", true,
       [](Options& o, const std::string&, const std::string& v) -> util::Error {
         if (v.find(':') == std::string::npos) return util::Error::Text("--iam-client wants ID:SECRET");
         o.iam_client = v;
         return {};
       }},
      NumberSpec("--access-token-ttl", &Options::access_token_ttl, 0, 3650 * kDay),
      NumberSpec("--refresh-token-ttl", &Options::refresh_token_ttl, 0, 3650 * kDay),
      NumberSpec("--request-ttl", &Options::request_ttl, 0, 3650 * kDay),
      NumberSpec("--provision-delay", &Options::provision_delay, 0, kDay),
      NumberSpec("--page-size", &Options::page_size, 1, kMaxPageSize),
      NumberSpec("--seed-gateways", &Options::seed_gateways, 0, 100000),
      NumberSpec("--seed-connections", &Options::seed_connections, 0, 1000),
      NumberSpec("--threads", &Options::threads, 1, 256),
      NumberSpec("--keep-alive", &Options::keep_alive, 0, 3600),
      NumberSpec("--keep-alive-requests", &Options::keep_alive_requests, 1, 1000000),
      NumberSpec("--max-lifetime", &Options::max_lifetime, 0, 30 * kDay),
      FlagSpec("--exit-on-stdin-eof", &Options::exit_on_stdin_eof),
      FlagSpec("--log", &Options::log),
      FlagSpec("--help", &Options::help),
  };
  return kSpecs;
}

}  // namespace

util::Result<Options> ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' only: --cert=a=b.pem becomes the flag --cert and the value a=b.pem.
    // With "--state=" the value is empty but present, so the next argument is not taken for it.
    if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = flag.substr(eq + 1);
      flag.resize(eq);
    }
    if (flag == "-h") flag = "--help";
    const OptionRule* rule = nullptr;
    for (const auto& s : Rules()) {
      if (flag == s.name) rule = &s;
    }
    if (!rule) return util::Error::Text("unknown option " + args[i]);
    if (rule->takes_value && !value) {
      if (i + 1 >= args.size()) return util::Error::Text(flag + " needs a value");
      // The next argument is the value whatever it looks like, and ++i keeps the loop from reading
      // it as an option.
      value = args[++i];
    }
    if (!rule->takes_value && value) return util::Error::Text(flag + " takes no value");
    if (auto err = rule->apply(options, flag, value.value_or(""))) return err;
  }
  // These defaults wait until all arguments are read: --http-port alone must not open HTTPS too,
  // and the default users must not mix with given ones.
  if (!options.https_port && !options.http_port) options.https_port = 0;
  if (options.cert_file.empty()) options.cert_file = VG_SIM_CERT_DIR "/server.pem";
  if (options.key_file.empty()) options.key_file = VG_SIM_CERT_DIR "/server.key";
  if (options.users.empty()) options.users = DefaultUsers();
  return options;
}

std::string UsageText() {
  return R"(Usage: vg-sim [OPTION...]

A local stand-in for the Velora Gateway service and the identity service's token operation,
listening on 127.0.0.1. See tools/simulator/README.md.

  --https-port N            serve HTTPS on port N (0: a free port); the default when no port is given
  --http-port N             serve plain HTTP on port N (0: a free port)
  --port-file PATH          write the ports as lines "https=N" and "http=N" (atomically)
  --cert FILE, --key FILE   TLS certificate chain and private key (default: the test certificate)
  --state FILE              keep the state in FILE across restarts (JSON, rewritten atomically)
  --user EMAIL:ACCOUNT_ID:ACCOUNT_NAME
                            a user who can log in (repeatable; replaces the two default users)
  --iam-client ID:SECRET    client credentials the token operation requires (default: any)
  --access-token-ttl SECONDS    lifetime of access tokens (default 3600)
  --refresh-token-ttl SECONDS   lifetime of refresh tokens (default 2592000)
  --request-ttl SECONDS     how long a cross-account request stays pending (default 259200)
  --provision-delay SECONDS how long a new gateway shows "provisioning" (default 0)
  --page-size N             page size of lists without a limit (default 20, at most 100)
  --seed-gateways N         start with N gateways in the first user's account (fresh state only)
  --seed-connections N      give every seeded gateway N connections
  --threads N               worker threads per listener (default 8)
  --keep-alive SECONDS      idle time before a kept-alive connection is closed (default 5)
  --keep-alive-requests N   requests served on one connection before it is closed (default 100)
  --max-lifetime SECONDS    stop by itself after this long (default: run until stopped)
  --exit-on-stdin-eof       stop when standard input ends (dies with the process that started it)
  --log                     one line per request on standard error
  --help                    show this text
)";
}

}  // namespace vg::tools::simulator
