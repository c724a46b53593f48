// The host's files and the claims of its tokens. The first byte picks the decoder ('0' + index
// into kDecoders), the rest is the file or the claims. Any bytes give a record or an error; a
// record that was read writes a file that reads back to the same record; a token write saves
// every member the file held, unknown ones included, and the new token. Whenever the quick
// reader of host files takes the bytes, the general parser reads the same document, and so does
// the reader of the locale alone whenever it answers.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "support.hpp"
#include "kit/configuration/cf_config_data.hpp"
#include "kit/configuration/host_file_scan.hpp"
#include "kit/configuration/lx_config_data.hpp"
#include "kit/configuration/token_info.hpp"
#include "util/base64.hpp"

namespace {

using namespace vg;
using namespace vg::kit;
using namespace vg::kit::configuration;
using fuzz::Check;

// What the store does on a token write: the token goes into `raw`, and `raw` alone is saved.
void TokenWrite(Json raw, const char* key) {
  const std::string token = "Bearer eyJhbGciOiJub25lIn0.e30.";
  raw[key] = token;
  const std::string file = RawData(raw).Marshal();
  auto back = ParseObject(file);
  Check(back.ok(), "a token write saved a file that does not read back", file, back ? "" : back.error().text());
  Check(*back == SortedKeys(raw), "a token write lost or changed a member", file);
}

// Equal values of equal JSON types, members in the same order.
bool Same(const Json& a, const Json& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (!a.is_structured()) return a == b;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if ((a.is_object() && i.key() != j.key()) || !Same(*i, *j)) return false;
  }
  return true;
}

void QuickReaderAgrees(std::string_view bytes) {
  const auto quick = ScanHostFile(bytes);
  // The locale read alone, when it is read, is the one the whole file gives.
  if (const auto locale = QuickLocale(bytes)) {
    Check(quick.has_value(), "the locale was read from a file the quick reader refuses", bytes);
    LXConfigData data;
    Check(!data.Unmarshal(bytes) && *locale == data.Locale, "the quick locale differs from the file's", *locale,
          data.Locale);
  }
  if (!quick) return;
  const auto full = ParseJson(bytes);
  Check(full.ok(), "the quick reader took a file the parser refuses", bytes, full ? "" : full.error().text());
  Check(Same(*quick, *full), "the quick reader and the parser read different documents", quick->dump(), full->dump());
}

template <class Data>
void ReadFile(std::string_view bytes, const char* token_key) {
  QuickReaderAgrees(bytes);
  Data data;
  if (auto err = data.Unmarshal(bytes)) {
    (void)err.text();
    return;
  }
  const std::string once = data.Marshal();
  Data again;
  auto err = again.Unmarshal(once);
  Check(!err, "a record's own file does not read back", once, err ? err.text() : "");
  Check(again.Marshal() == once, "a record read back writes another file", once, again.Marshal());
  TokenWrite(data.raw, token_key);
  TokenWrite(ToRaw(data), token_key);  // after a whole-record write
}

void ReadMain(std::string_view bytes) { ReadFile<LXConfigData>(bytes, "IAMToken"); }
void ReadCloudFoundry(std::string_view bytes) { ReadFile<CFConfigData>(bytes, "AccessToken"); }

// The bytes as the payload of a token, and as a whole token.
void ReadClaims(std::string_view payload) {
  const std::string encoded = util::Base64Encode(payload, util::kBase64RawUrl);
  auto decoded = util::Base64Decode(encoded, util::kBase64RawUrl);
  Check(decoded.ok() && *decoded == payload, "base64url does not read back", payload, encoded);
  for (const std::string& token : {"Bearer eyJhbGciOiJub25lIn0." + encoded + ".c2ln", std::string(payload)}) {
    const auto iam = NewIAMTokenInfo(token);
    const auto uaa = NewUAATokenInfo(token);
    for (const auto& time : {iam.Expiry, iam.IssueAt, uaa.Expiry, uaa.IssueAt}) (void)util::FormatRFC3339(time);
  }
}

using Decoder = void (*)(std::string_view);
constexpr Decoder kDecoders[] = {ReadMain, ReadCloudFoundry, ReadClaims};

}  // namespace

// Claims' times are read in the local zone: one with an offset and summer time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunPicked(kDecoders, data, size);
  return 0;
}
