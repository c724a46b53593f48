// The plug-in's own settings: one JSON object in "config.json" of the plug-in's directory,
// loaded on first use and saved whole after every change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/configuration/persistor.hpp"
#include "util/result.hpp"

namespace vg::kit::plugin {

// A stored value that does not convert to the type asked for.
class PluginConfigInvalidTypeError : public util::ErrorDetail {
 public:
  PluginConfigInvalidTypeError(std::string key, std::string expected_type, nlohmann::ordered_json value)
      : Key(std::move(key)), ExpectedType(std::move(expected_type)), Value(std::move(value)) {}
  std::string text() const override;

  std::string Key;
  std::string ExpectedType;
  nlohmann::ordered_json Value;
};

// A getter's answer: the value (the default after a failed conversion) and possibly an error.
template <class T>
struct ConfigValue {
  T value{};
  util::Error error;
};

class PluginConfig {
 public:
  // `on_load_error` is called when the file cannot be loaded; the context's handler stops the plug-in.
  PluginConfig(std::string path, std::function<void(const util::Error&)> on_load_error);

  // The value, or nothing when the key is absent or null.
  std::optional<nlohmann::ordered_json> Get(const std::string& key);
  nlohmann::ordered_json GetWithDefault(const std::string& key, nlohmann::ordered_json default_value);
  bool Exists(const std::string& key);

  ConfigValue<std::string> GetString(const std::string& key);
  ConfigValue<std::string> GetStringWithDefault(const std::string& key, std::string default_value);
  ConfigValue<bool> GetBool(const std::string& key);
  ConfigValue<bool> GetBoolWithDefault(const std::string& key, bool default_value);
  ConfigValue<std::int64_t> GetInt(const std::string& key);
  ConfigValue<std::int64_t> GetIntWithDefault(const std::string& key, std::int64_t default_value);
  ConfigValue<double> GetFloat(const std::string& key);
  ConfigValue<double> GetFloatWithDefault(const std::string& key, double default_value);

  ConfigValue<std::vector<nlohmann::ordered_json>> GetSlice(const std::string& key);
  ConfigValue<std::vector<std::string>> GetStringSlice(const std::string& key);
  ConfigValue<std::vector<std::int64_t>> GetIntSlice(const std::string& key);
  ConfigValue<std::vector<double>> GetFloatSlice(const std::string& key);
  ConfigValue<std::map<std::string, nlohmann::ordered_json>> GetStringMap(const std::string& key);
  ConfigValue<std::map<std::string, std::string>> GetStringMapString(const std::string& key);

  // Change the setting and save the whole file; a failed save keeps the change in memory.
  util::Error Set(const std::string& key, nlohmann::ordered_json value);
  util::Error Erase(const std::string& key);

 private:
  void LoadOnce();
  util::Error Save();
  template <class T, class Convert>
  ConfigValue<T> Scalar(const std::string& key, T default_value, const char* expected_type, Convert convert);
  template <class T, class Convert>
  ConfigValue<std::vector<T>> List(const std::string& key, const char* expected_type, Convert convert);

  configuration::DiskPersistor persistor_;
  std::function<void(const util::Error&)> on_load_error_;
  nlohmann::ordered_json data_ = nlohmann::ordered_json::object();
  util::Error load_error_;
  std::once_flag loaded_;
  std::shared_mutex lock_;
};

}  // namespace vg::kit::plugin
