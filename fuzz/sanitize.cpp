// Masking of secrets in the trace. A secret is planted in one of the forms the trace must mask,
// between a prefix and a suffix the fuzzer chooses (neither can hold the secret: its marker byte
// is removed from them); whatever surrounds it, the masked text must not hold the secret. The
// last case sends a request with the secret in its Authorization field through the request dump,
// as the trace does (which shows the secret's marker bytes escaped).
#include <cstdint>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "support.hpp"
#include "kit/rest/http_message.hpp"
#include "kit/trace/dump.hpp"
#include "kit/trace/sanitize.hpp"
#include "util/safe_text.hpp"

namespace {

using namespace vg;
using fuzz::Check;

constexpr char kMarker = '\x7f';
const std::string kSecret = std::string(1, kMarker) + "eyJzZWNyZXQiOjF9.c2VjcmV0" + kMarker;
// With a comma and an escaped quote inside, which a JSON value's mask must run past. Text around
// it holds no quote or backslash, since those could end the string it stands in early.
const std::string kCommaSecret = std::string(1, kMarker) + "eyJzZWNyZXQiOjF9,c2Vj\\\"cmV0" + kMarker;

// The secrets' common start: text the fuzzer writes may not hold it either, or a body could
// spell out the escaped form the dump gives the real secret ("\\x7feyJ...") and pass for a leak.
constexpr std::string_view kSecretCore = "eyJzZWNyZXQiOjF9";

std::string Clean(std::string text) {
  std::erase(text, kMarker);
  // Erasing can join two halves into a new one, so until none is left.
  for (auto at = text.find(kSecretCore); at != std::string::npos; at = text.find(kSecretCore)) {
    text.erase(at, kSecretCore.size());
  }
  return text;
}

std::string Unquoted(std::string text) {
  std::erase_if(text, [](char c) { return c == '"' || c == '\\'; });
  return Clean(std::move(text));
}

// The forms of a secret, as header lines, form fields and JSON members; the secret goes in between.
struct Form {
  const char* before;
  const char* after;
};
constexpr Form kForms[] = {
    {"\nAuthorization: Bearer ", "\r\n"},
    {"\nX-Auth-Refresh-Token: ", "\r\n"},
    {"\nCookie: sid=", "\r\n"},
    {"\nSet-Cookie: ", "; HttpOnly\r\n"},
    {"\nX-Api-Key: ", "\r\n"},
    {"&client_secret=", "&"},
    {"&refresh_token=", "&"},
    {"?apikey=", "&"},
    {"&PASSWORD=", "&"},
    {"&passcode=", "&"},
    {"\"access_token\":\"", "\""},
    {"\"refresh_token\": \"", "\""},
    {"{\"Password\":\"", "\"}"},
    {"\"client_secret\" : \"", "\""},
    {"\"api_key\":\"", "\""},
    {"\"passcode\"\t:\"", "\""},
    {"{\"secret\":\"", "\"}"},
};

void Planted(FuzzedDataProvider& in) {
  const Form& form = in.PickValueInArray(kForms);
  const bool comma = in.ConsumeBool();
  const auto clean = comma ? Unquoted : Clean;
  const std::string& secret = comma ? kCommaSecret : kSecret;
  const std::string prefix = clean(in.ConsumeRandomLengthString());
  const std::string suffix = clean(in.ConsumeRemainingBytesAsString());
  const std::string text = prefix + form.before + secret + form.after + suffix;
  const std::string out = kit::trace::Sanitize(text);
  Check(out.find(secret) == std::string::npos, "a secret survived the masking", text, out);
}

void RequestDump(FuzzedDataProvider& in) {
  kit::rest::HttpRequest request;
  request.Method = "POST";
  auto url = util::ParseURL("https://iam.example.test/identity/token?" + Clean(in.ConsumeRandomLengthString(200)));
  if (!url) return;
  request.URL = *url;
  request.Header.Set("Authorization", "Bearer " + kSecret + Clean(in.ConsumeRandomLengthString(100)));
  const std::string name = Clean(in.ConsumeRandomLengthString(30));
  if (!name.empty()) request.Header.Add(name, Clean(in.ConsumeRandomLengthString(100)));
  request.Body = kit::rest::Body::Bytes(Clean(in.ConsumeRemainingBytesAsString()));
  auto dump = kit::trace::DumpRequest(request, true);
  Check(dump.ok(), "a request in memory could not be dumped");
  const std::string out = kit::trace::Sanitize(*dump);
  // The dump shows the secret's marker bytes escaped, as the terminal would see them.
  Check(out.find(kSecret) == std::string::npos && out.find(util::SafeText(kSecret)) == std::string::npos,
        "a secret survived the request's trace", *dump, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  (void)kit::trace::Sanitize(fuzz::AsText(data, size));
  if (in.ConsumeBool()) {
    Planted(in);
  } else {
    RequestDump(in);
  }
  return 0;
}
