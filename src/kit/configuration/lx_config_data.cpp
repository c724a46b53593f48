/*
 * Converts the host's configuration records to and from JSON through tables of fields, with a
 * shortcut that reads the locale alone. Unmarshal turns the bytes into an object with ParseObject,
 * fills the typed fields through the table and then keeps the whole object in raw; Marshal works
 * from the typed fields and leaves raw out. Nested records take part through the DecodeValue and
 * EncodeValue overloads. The same table drives both directions, so a field has to be listed in it
 * to survive a load and a save.
 */
#include "kit/configuration/lx_config_data.hpp"

#include <array>

#include "kit/configuration/host_file_scan.hpp"

namespace vg::kit::configuration {
namespace {

const std::array<FieldSpec<Account>, 3> kAccountFields{
    Field<&Account::GUID>("GUID"),
    Field<&Account::Name>("Name"),
    Field<&Account::Owner>("Owner"),
};

const std::array<FieldSpec<ResourceGroup>, 5> kResourceGroupFields{
    Field<&ResourceGroup::GUID>("GUID"),       Field<&ResourceGroup::Name>("Name"),
    Field<&ResourceGroup::State>("State"),     Field<&ResourceGroup::Default>("Default"),
    Field<&ResourceGroup::QuotaID>("QuotaID"),
};

const std::array<FieldSpec<PluginRepo>, 2> kPluginRepoFields{
    Field<&PluginRepo::Name>("Name"),
    Field<&PluginRepo::URL>("URL"),
};

// A field added here needs the array size raised with it, since an initializer longer than the
// array does not compile. raw has no entry, which is why Marshal does not write it.
const std::array<FieldSpec<LXConfigData>, 32> kLXConfigFields{
    Field<&LXConfigData::APIEndpoint>("APIEndpoint"),
    Field<&LXConfigData::IsPrivate>("IsPrivate"),
    Field<&LXConfigData::ConsoleEndpoint>("ConsoleEndpoint"),
    Field<&LXConfigData::ConsolePrivateEndpoint>("ConsolePrivateEndpoint"),
    Field<&LXConfigData::CloudType>("CloudType"),
    Field<&LXConfigData::CloudName>("CloudName"),
    Field<&LXConfigData::Region>("Region"),
    Field<&LXConfigData::RegionID>("RegionID"),
    Field<&LXConfigData::IAMEndpoint>("IAMEndpoint"),
    Field<&LXConfigData::IAMPrivateEndpoint>("IAMPrivateEndpoint"),
    Field<&LXConfigData::IAMToken>("IAMToken"),
    Field<&LXConfigData::IAMRefreshToken>("IAMRefreshToken"),
    Field<&LXConfigData::Account>("Account"),
    Field<&LXConfigData::ResourceGroup>("ResourceGroup"),
    Field<&LXConfigData::LoginAt>("LoginAt"),
    Field<&LXConfigData::CFDETargeted>("CFDETargeted"),
    Field<&LXConfigData::CFDEEnvID>("CFDEEnvID"),
    Field<&LXConfigData::PluginRepos>("PluginRepos"),
    Field<&LXConfigData::SSLDisabled>("SSLDisabled"),
    Field<&LXConfigData::Locale>("Locale"),
    Field<&LXConfigData::Trace>("Trace"),
    Field<&LXConfigData::ColorEnabled>("ColorEnabled"),
    Field<&LXConfigData::HTTPTimeout>("HTTPTimeout"),
    Field<&LXConfigData::CLIInfoEndpoint>("CLIInfoEndpoint"),
    Field<&LXConfigData::CheckCLIVersionDisabled>("CheckCLIVersionDisabled"),
    Field<&LXConfigData::UsageStatsDisabled>("UsageStatsDisabled"),
    Field<&LXConfigData::UsageStatsEnabled>("UsageStatsEnabled"),
    Field<&LXConfigData::UsageStatsEnabledLastUpdate>("UsageStatsEnabledLastUpdate"),
    Field<&LXConfigData::SDKVersion>("SDKVersion"),
    Field<&LXConfigData::UpdateCheckInterval>("UpdateCheckInterval"),
    Field<&LXConfigData::UpdateRetryCheckInterval>("UpdateRetryCheckInterval"),
    Field<&LXConfigData::UpdateNotificationInterval>("UpdateNotificationInterval"),
};

constexpr int kFileIndent = 2;

}  // namespace

bool DecodeValue(const Json& value, Account& out) { return DecodeObject<Account>(value, out, kAccountFields); }
bool DecodeValue(const Json& value, ResourceGroup& out) {
  return DecodeObject<ResourceGroup>(value, out, kResourceGroupFields);
}
bool DecodeValue(const Json& value, PluginRepo& out) { return DecodeObject<PluginRepo>(value, out, kPluginRepoFields); }
void EncodeValue(util::JsonWriter& out, const Account& value) { EncodeObject<Account>(out, value, kAccountFields); }
void EncodeValue(util::JsonWriter& out, const ResourceGroup& value) {
  EncodeObject<ResourceGroup>(out, value, kResourceGroupFields);
}
void EncodeValue(util::JsonWriter& out, const PluginRepo& value) {
  EncodeObject<PluginRepo>(out, value, kPluginRepoFields);
}

// Falls back to the general parser when the quick reader gives up, so syntax errors are worded
// there. The text null is no object to the quick reader, so it also takes that way and becomes {}
// here, while [] ends in the top-level error.
util::Result<Json> ParseObject(std::string_view bytes) {
  if (auto doc = ScanHostFile(bytes)) return std::move(*doc);
  auto doc = ParseJson(bytes);
  if (!doc) return util::Error::Text("not valid JSON: " + doc.error().text());
  if (doc->is_null()) return Json::object();
  if (!doc->is_object()) return util::Error::Text("the top level is not a JSON object");
  return doc;
}

// Goes through the record's own text, so the map holds the values in the form they have in the
// file. Text that does not parse gives an empty object.
Json ToRaw(const DataInterface& data) {
  auto doc = ParseJson(data.Marshal());
  return doc ? std::move(doc).value() : Json::object();
}

std::string LXConfigData::Marshal() const {
  util::JsonWriter out(kFileIndent);
  EncodeObject<LXConfigData>(out, *this, kLXConfigFields);
  return out.take();
}

// Compares field indexes instead of key texts, so that MatchField decides which spellings count as
// the locale. {"Locale":"de_DE"} gives de_DE; {"Locale":5} and a file without the key both give an
// empty text, which is what a fresh record would hold. An empty text is therefore an answer, and
// only nullopt asks for the full read.
std::optional<std::string> QuickLocale(std::string_view bytes) {
  const auto names = FieldNames<LXConfigData>(kLXConfigFields);
  const int locale = MatchField("Locale", names);
  int found = 0;
  std::string value;
  const bool plain = ScanHostFileMembers(
      bytes, [&](std::string_view key) { return MatchField(key, names) == locale; },
      [&](std::string_view, Json member) {
        ++found;
        if (member.is_string()) value = member.get<std::string>();
      });
  // Two keys for the locale ("Locale", "locale") would need the full reader's order of members.
  if (!plain || found > 1) return std::nullopt;
  return value;
}

util::Error LXConfigData::Unmarshal(std::string_view bytes) {
  auto doc = ParseObject(bytes);
  if (!doc) return doc.error();
  // A member of the wrong type must not lock the user out: it keeps its value and the rest is read.
  DecodeObject<LXConfigData>(*doc, *this, kLXConfigFields);
  // The move comes last because the decoding above still reads the document.
  raw = std::move(doc).value();
  return {};
}

std::string RawData::Marshal() const { return util::WriteJson(SortedKeys(map_), kFileIndent); }

// Lays the members over the map already held: with {"a":1,"b":2} in memory, reading {"b":3} leaves
// {"a":1,"b":3}.
util::Error RawData::Unmarshal(std::string_view bytes) {
  auto doc = ParseObject(bytes);
  if (!doc) return doc.error();
  for (auto it = doc->begin(); it != doc->end(); ++it) map_[it.key()] = std::move(it.value());
  return {};
}

}  // namespace vg::kit::configuration
