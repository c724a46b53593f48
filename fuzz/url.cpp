// URLs and queries. The first byte picks the case ('0' + index into kCases):
//   url: a URL that parses writes a normal form that parses back to the same normal form, and
//   the derived parts (request target, host name, port, query, a resolved reference) are made;
//   escapes: query and path escaping read back to the bytes escaped, a query string that is read
//   and encoded again reads back to the same parameters, and path cleaning is stable;
//   request: a request built on a URL with query parameters added carries every parameter, in
//   its order, after the URL's own; the start value of a page's next link is read.
#include <cstdint>
#include <string>
#include <string_view>

#include <fuzzer/FuzzedDataProvider.h>

#include "support.hpp"
#include "client/api_client.hpp"
#include "kit/rest/request.hpp"
#include "plugin/utils/paging.hpp"
#include "util/url.hpp"

namespace {

using namespace vg;
using fuzz::Check;

void Url(FuzzedDataProvider& in) {
  const std::string raw = in.ConsumeRemainingBytesAsString();
  auto url = util::ParseURL(raw);
  if (!url) {
    (void)url.error().text();
    return;
  }
  const std::string normal = url->String();
  auto again = util::ParseURL(normal);
  Check(again.ok(), "a URL's normal form does not parse", raw, normal);
  Check(again->String() == normal, "a URL's normal form is not stable", normal, again->String());
  (void)url->RequestURI();
  (void)url->Hostname();
  (void)url->Port();
  (void)url->Query();
  static const util::URL base = *util::ParseURL("https://vg.example.test/v1/velora_gateways/gw-1?version=1");
  (void)base.ResolveReference(*url).String();
  (void)url->ResolveReference(base).String();
}

void Escapes(FuzzedDataProvider& in) {
  const std::string text = in.ConsumeRandomLengthString();
  auto query = util::QueryUnescape(util::QueryEscape(text));
  Check(query.ok() && *query == text, "query escaping does not read back", text, util::QueryEscape(text));
  auto path = util::PathUnescape(util::PathEscape(text));
  Check(path.ok() && *path == text, "path escaping does not read back", text, util::PathEscape(text));
  const std::string clean = util::CleanPath(text);
  Check(util::CleanPath(clean) == clean, "a cleaned path changes when cleaned again", text, clean);
  (void)client::cleanPath(text);

  const std::string raw = in.ConsumeRemainingBytesAsString();
  const util::Values values = util::ParseQuery(raw);
  const std::string encoded = util::EncodeQuery(values);
  util::Error err;
  const util::Values back = util::ParseQuery(encoded, &err);
  Check(!err && back == values, "an encoded query reads back differently", raw, encoded);
}

void Build(FuzzedDataProvider& in) {
  std::string raw = in.ConsumeRandomLengthString(200);
  if (in.ConsumeBool()) raw = "https://vg.example.test/v1/velora_gateways?" + raw;
  kit::rest::Request request(raw);
  util::Values added;
  for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    std::string key = in.ConsumeRandomLengthString(20);
    std::string value = in.ConsumeRandomLengthString(40);
    added[key].push_back(value);
    request.Query(std::move(key), std::move(value));
  }
  auto built = request.Build();
  if (!built) {
    (void)built.error().text();
    return;
  }
  if (raw.empty()) return;  // no URL to merge into: the request goes nowhere anyway
  const util::Values sent = built->URL.Query();
  for (const auto& [key, values] : added) {
    const auto found = sent.find(key);
    Check(found != sent.end() && found->second.size() >= values.size() &&
              std::equal(values.rbegin(), values.rend(), found->second.rbegin()),
          "a query parameter was lost or changed on the way", key, built->URL.String());
  }
  (void)plugin::utils::GetNext(models::PageLink{in.ConsumeRemainingBytesAsString()});
}

using Case = void (*)(FuzzedDataProvider&);
constexpr Case kCases[] = {Url, Escapes, Build};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kCases, data, size);
  return 0;
}
