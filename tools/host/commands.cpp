/*
 * Carries out the host's own commands. Those that change the session load the record, edit it in
 * memory and save it as the last step that can fail, so an earlier failure leaves the file as it
 * was. Login puts a token request between loading and saving and fills the record from the answer
 * and its flags. Plug-in installation does not touch the record and hands its work to the plug-in
 * runner. One usage table feeds both the full help and the help of a single command.
 */
#include "host/commands.hpp"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "common/time_text.hpp"
#include "host/args.hpp"
#include "host/config_file.hpp"
#include "host/identity_client.hpp"
#include "host/plugin_runner.hpp"
#include "util/base64.hpp"

namespace vg::tools::host {
namespace {

using nlohmann::ordered_json;

// Returns the exit status 1, so a caller can report and leave in one statement.
int Failed(std::ostream& out, const std::string& message) {
  out << "FAILED\n" << message << "\n\n";
  return 1;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// The claims of a stored access token (its middle piece); empty when it has none.
nlohmann::json Claims(const std::string& token) {
  const auto first = token.find('.');
  // With no first dot the second search is skipped and `second` is npos too, so one test covers
  // tokens with no dot and with one. For "aa.bb.cc" the dots are at 2 and 5, and the piece taken
  // is 5 - 2 - 1 = 2 characters long.
  const auto second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos) return nlohmann::json::object();
  const auto payload = util::Base64Decode(token.substr(first + 1, second - first - 1), util::kBase64RawUrl);
  if (!payload) return nlohmann::json::object();
  // The false argument makes malformed JSON come back as a discarded value instead of an
  // exception; that is not an object, so it ends up as empty claims.
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  return claims.is_object() ? claims : nlohmann::json::object();
}

std::string ClaimText(const nlohmann::json& j, const char* key) {
  // The contains test has to come first: indexing a const JSON object by a key it lacks is
  // undefined.
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

std::string NormalizeEndpoint(std::string url) {
  if (url.find("://") == std::string::npos) url = "https://" + url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// The long name stands first because ParseArgs stores under it: Login asks for "--user" and finds
// a value given as "-u" as well.
const std::vector<FlagSpec> kLoginFlags = {
    {{"--endpoint", "-a"}, true}, {{"--user", "-u"}, true},           {{"--password", "-p"}, true},
    {{"--region", "-r"}, true},   {{"--resource-group", "-g"}, true}, {{"--iam-endpoint"}, true},
    {{"--locale"}, true},         {{"--cloud-name"}, true},           {{"--cloud-type"}, true},
    {{"--private"}, false},       {{"--skip-ssl-validation"}, false},
};

}  // namespace

// Errors found before the progress text go to `err`; once that text is on `out`, failures follow
// it there.
int Login(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  auto args = ParseArgs(words, kLoginFlags);
  if (!args) return Failed(err, args.error().text());
  const auto endpoint_flag = args->Get("--endpoint");
  if (!endpoint_flag || endpoint_flag->empty()) return Failed(err, "login needs --endpoint URL");
  const std::string endpoint = NormalizeEndpoint(*endpoint_flag);
  const std::string iam = NormalizeEndpoint(args->Get("--iam-endpoint").value_or(endpoint));
  const bool skip_tls = args->Has("--skip-ssl-validation");

  // Loaded before the token request, so an unreadable or malformed configuration stops the login
  // before anything is sent.
  auto record = LoadConfig();
  if (!record) return Failed(err, record.error().text());

  out << "API endpoint: " << endpoint << "\nAuthenticating...\n";
  LoginRequest request;
  request.iam_endpoint = iam;
  request.username = args->Get("--user").value_or("user@example.com");
  // The flag wins over the environment whenever it is given, even with an empty value.
  request.password = args->Get("--password").value_or(EnvOr("KAVEXCLOUD_PASSWORD", ""));
  // The same registration, and the same defaults, as the plug-in's token refresh uses.
  request.client = EnvOr("KAVEXCLOUD_IAM_CLIENT_ID", "kc") + ":" + EnvOr("KAVEXCLOUD_IAM_CLIENT_SECRET", "kc");
  request.verify_tls = !skip_tls;
  auto tokens = RequestPasswordGrant(request);
  if (!tokens) return Failed(out, tokens.error().text());

  const auto claims = Claims(tokens->access_token);
  // The account's details sit in a nested object; when it is missing, an empty one stands in and
  // both lookups below give empty text.
  const nlohmann::json account =
      claims.contains("account") && claims["account"].is_object() ? claims["account"] : nlohmann::json::object();
  const std::string account_id = ClaimText(account, "bss");
  const std::string account_name = ClaimText(account, "name");
  const std::string region = args->Get("--region").value_or("na-south");

  // Edits the loaded record in place, so keys not assigned below, such as Trace or HTTPTimeout,
  // keep their values from the file.
  ordered_json& r = record.value();
  r["APIEndpoint"] = endpoint;
  r["IsPrivate"] = args->Has("--private");
  r["CloudType"] = args->Get("--cloud-type").value_or("public");
  r["CloudName"] = args->Get("--cloud-name").value_or("lumora");
  r["Region"] = region;
  r["RegionID"] = region;
  r["IAMEndpoint"] = iam;
  r["IAMPrivateEndpoint"] = iam;
  // Type and token are stored as one string with a blank between them, the form an Authorization
  // header takes.
  r["IAMToken"] = tokens->token_type + " " + tokens->access_token;
  r["IAMRefreshToken"] = tokens->refresh_token;
  r["Account"] = ordered_json{{"GUID", account_id}, {"Name", account_name}, {"Owner", ClaimText(claims, "iam_id")}};
  const std::string group = args->Get("--resource-group").value_or("");
  // No lookup is made for the group: what the flag gave serves as both GUID and Name, and the
  // state is ACTIVE only when a group was given.
  r["ResourceGroup"] = ordered_json{
      {"GUID", group}, {"Name", group}, {"State", group.empty() ? "" : "ACTIVE"}, {"Default", false}, {"QuotaID", ""}};
  r["LoginAt"] = common::FormatRfc3339Utc(common::NowMillis());
  r["SSLDisabled"] = skip_tls;
  // Like the cloud name, cloud type and region, the locale is written at each login, so a value
  // set earlier through `config` is replaced by the default unless the flag is given.
  r["Locale"] = args->Get("--locale").value_or("en_US");
  // An Error tests true when it holds a failure, so this branch is the failing one.
  if (auto saved = SaveConfig(r)) return Failed(out, saved.text());

  out << "OK\n\n"
      << "API endpoint:     " << endpoint << "\n"
      << "Region:           " << region << "\n"
      << "User:             " << ClaimText(claims, "email") << "\n"
      << "Account:          " << account_name << " (" << account_id << ")\n"
      << "Resource group:   " << (group.empty() ? "No resource group targeted" : group) << "\n";
  return 0;
}

// Works on the configuration file alone and ignores its arguments. Endpoints, region and settings
// stay, so they are still in the record at the next login.
int Logout(const std::vector<std::string>&, std::ostream& out, std::ostream& err) {
  auto record = LoadConfig();
  if (!record) return Failed(err, record.error().text());
  ordered_json& r = record.value();
  r["IAMToken"] = "";
  r["IAMRefreshToken"] = "";
  r["Account"] = ordered_json{{"GUID", ""}, {"Name", ""}, {"Owner", ""}};
  r["ResourceGroup"] = ordered_json{{"GUID", ""}, {"Name", ""}, {"State", ""}, {"Default", false}, {"QuotaID", ""}};
  // The same text the zero record uses for a time that was never set.
  r["LoginAt"] = "0001-01-01T00:00:00Z";
  if (auto saved = SaveConfig(r)) return Failed(out, saved.text());
  out << "Logging out...\nOK\n";
  return 0;
}

int Config(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // Flag, key in the file, whether the value is a number or a switch.
  struct Setting {
    const char* flag;
    const char* key;
    char kind;  // 's' text, 'b' boolean, 'n' number
  };
  // Drives both the parsing and the writing below, so a new setting needs a row here, plus its
  // line in the usage text.
  static const Setting kSettings[] = {
      {"--locale", "Locale", 's'},
      {"--trace", "Trace", 's'},
      {"--color", "ColorEnabled", 's'},
      {"--http-timeout", "HTTPTimeout", 'n'},
      {"--ssl-disabled", "SSLDisabled", 'b'},
      {"--private", "IsPrivate", 'b'},
      {"--cloud-name", "CloudName", 's'},
      {"--cloud-type", "CloudType", 's'},
  };
  std::vector<FlagSpec> flag_defs;
  // Switches take a value here too, unlike at login: "--private false" has to be possible to turn
  // one off again.
  for (const auto& s : kSettings) flag_defs.push_back({{s.flag}, true});
  auto args = ParseArgs(words, flag_defs);
  if (!args) return Failed(err, args.error().text());
  if (args->values.empty()) return Failed(err, "config needs at least one setting, for example --locale de_DE");
  auto record = LoadConfig();
  if (!record) return Failed(err, record.error().text());
  // Goes in table order, not the order typed. A bad value returns before the save, so settings
  // handled earlier in the loop do not reach the file either.
  for (const auto& s : kSettings) {
    const auto value = args->Get(s.flag);
    if (!value) continue;
    if (s.kind == 'b') {
      if (*value != "true" && *value != "false") return Failed(err, std::string(s.flag) + " wants true or false");
      record.value()[s.key] = *value == "true";
    } else if (s.kind == 'n') {
      char* end = nullptr;
      const long n = std::strtol(value->c_str(), &end, 10);
      // strtol leaves `end` at the first character it did not use: "30" ends at the terminator and
      // passes, "30s" stops at the "s" and is refused. Empty text also ends at the terminator,
      // hence its own test.
      if (value->empty() || *end) return Failed(err, std::string(s.flag) + " wants a whole number");
      record.value()[s.key] = n;
    } else {
      record.value()[s.key] = *value;
    }
  }
  if (auto saved = SaveConfig(record.value())) return Failed(out, saved.text());
  out << "OK\n";
  return 0;
}

int Plugin(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
  // Takes exactly two words; a missing path or an extra word gives the usage line.
  if (words.size() == 2 && words[0] == "install") {
    auto info = InstallPlugin(words[1]);
    if (!info) return Failed(out, info.error().text());
    out << "Plug-in '" << info->name << "' " << info->version << " was installed.\nOK\n";
    return 0;
  }
  return Failed(err, std::string("usage: ") + kHostName + " plugin install PATH");
}

// One usage entry per command of the host's own; `help` shows them all, `COMMAND --help` one.
const struct {
  const char* command;
  const char* usage;
} kUsage[] = {
    {"login", R"(  login --endpoint URL [-u EMAIL] [-p PASSWORD] [-r REGION] [-g RESOURCE_GROUP_ID]
        [--iam-endpoint URL] [--locale LOCALE] [--cloud-name NAME] [--cloud-type TYPE]
        [--private] [--skip-ssl-validation]
                         obtain a token pair and write the session into the configuration;
                         the identity client is $KAVEXCLOUD_IAM_CLIENT_ID and
                         $KAVEXCLOUD_IAM_CLIENT_SECRET (default kc / kc)
)"},
    {"logout", "  logout                 forget the session's tokens, account and resource group\n"},
    {"config", R"(  config --locale L | --trace V | --color V | --http-timeout N | --ssl-disabled true|false
         | --private true|false | --cloud-name N | --cloud-type T
                         change settings of the configuration file
)"},
    {"plugin", "  plugin install PATH    check a plug-in's handshake and install it\n"},
};

int Help(std::ostream& out) {
  out << "Usage: " << kHostName << R"( COMMAND [ARGS...]

A minimal host for command-line plug-ins, for local use with the service simulator.

)";
  for (const auto& u : kUsage) out << u.usage;
  out << R"(  NAMESPACE WORDS...     run the installed plug-in that adds NAMESPACE (for example: vg gateways)
  version                print the host's version

The configuration directory is $KAVEXCLOUD_CONFIG_HOME, else ~/.kavexcloud (or ~/.lumora).
)";
  return 0;
}

// The request may stand anywhere among the words. False also comes back for a command the usage
// table does not list, which lets the caller pass "--help" on to a plug-in.
bool CommandHelp(const std::string& command, const std::vector<std::string>& words, std::ostream& out) {
  const auto asks = [](const std::string& w) { return w == "--help" || w == "-h"; };
  if (std::none_of(words.begin(), words.end(), asks)) return false;
  for (const auto& u : kUsage) {
    if (command != u.command) continue;
    out << "Usage:\n" << u.usage;
    return true;
  }
  return false;
}

}  // namespace vg::tools::host
