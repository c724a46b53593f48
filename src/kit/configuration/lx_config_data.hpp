// The host's main configuration file, field by field. Keys are the field names; a whole-record
// write puts them in the order declared here.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/lenient_record.hpp"
#include "kit/configuration/persistor.hpp"
#include "util/rfc3339.hpp"

namespace vg::kit::configuration {

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;
  bool operator==(const Account&) const = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;
  bool operator==(const ResourceGroup&) const = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;
  bool operator==(const PluginRepo&) const = default;
};

// In memory only: built from RegionID and Region.
struct Region {
  std::string ID;
  std::string Name;
  bool operator==(const Region&) const = default;
};

// In memory only: a public and a private endpoint of one service.
struct Endpoints {
  std::string PublicEndpoint;
  std::string PrivateEndpoint;
  bool operator==(const Endpoints&) const = default;
};

bool DecodeValue(const Json& value, Account& out);
bool DecodeValue(const Json& value, ResourceGroup& out);
bool DecodeValue(const Json& value, PluginRepo& out);
void EncodeValue(util::JsonWriter& out, const Account& value);
void EncodeValue(util::JsonWriter& out, const ResourceGroup& value);
void EncodeValue(util::JsonWriter& out, const PluginRepo& value);

struct LXConfigData : DataInterface {
  std::string APIEndpoint;
  bool IsPrivate = false;
  std::string ConsoleEndpoint;
  std::string ConsolePrivateEndpoint;
  std::string CloudType;
  std::string CloudName;
  std::string Region;
  std::string RegionID;
  std::string IAMEndpoint;
  std::string IAMPrivateEndpoint;
  std::string IAMToken;  // the scheme word, a blank, and the access token
  std::string IAMRefreshToken;
  configuration::Account Account;
  configuration::ResourceGroup ResourceGroup;
  util::DateTime LoginAt;
  bool CFDETargeted = false;
  std::string CFDEEnvID;
  std::optional<std::vector<PluginRepo>> PluginRepos;  // nullopt is written as null
  bool SSLDisabled = false;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  std::int64_t HTTPTimeout = 0;  // seconds
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;
  bool UsageStatsEnabled = false;
  util::DateTime UsageStatsEnabledLastUpdate;
  std::string SDKVersion;
  std::chrono::nanoseconds UpdateCheckInterval{0};
  std::chrono::nanoseconds UpdateRetryCheckInterval{0};
  std::chrono::nanoseconds UpdateNotificationInterval{0};

  // The whole file as read, unknown keys included; what a token write saves.
  Json raw = Json::object();

  // The typed fields, indented by two blanks, without the keys that only `raw` knows.
  std::string Marshal() const override;
  // Text that is not a JSON object is an error and changes nothing. Otherwise every member that
  // fits its field is read (a member of the wrong type leaves its field as it was) and `raw`
  // becomes the whole object.
  util::Error Unmarshal(std::string_view bytes) override;
};

// The typed fields as the key-to-value map that `raw` holds after a whole-record write.
Json ToRaw(const DataInterface& data);

// A bare key-to-value map; it writes every object's keys in ascending byte order.
class RawData : public DataInterface {
 public:
  explicit RawData(Json map = Json::object()) : map_(std::move(map)) {}
  const Json& Map() const { return map_; }
  std::string Marshal() const override;
  util::Error Unmarshal(std::string_view bytes) override;

 private:
  Json map_;
};

// The document of a record's file: null reads as an empty object; anything but an object is an
// error.
util::Result<Json> ParseObject(std::string_view bytes);

// The locale the main file's bytes hold, as LXConfigData::Unmarshal would read it, without
// decoding the rest; nullopt when the file is not in the quick reader's plain shape or names
// the locale more than once, for the caller to read it in full.
std::optional<std::string> QuickLocale(std::string_view bytes);

}  // namespace vg::kit::configuration
