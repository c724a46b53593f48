// Reads a text straight from an embedded plug-in catalogue, as a yardstick for what T returns.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "plugin/i18n/assets.hpp"
#include "plugin/i18n/doc_address.hpp"

namespace vg::plugin::i18n {

inline std::string PluginPath(std::string_view locale) {
  return "plugin/i18n/resources/" + std::string(locale) + ".all.json";
}

// The same path as the store records a loaded catalogue: joined with the system's separator.
inline std::string LoadedPath(std::string_view locale) {
  return std::filesystem::path(PluginPath(locale)).make_preferred().string();
}

// The text of `id` in the catalogue of `locale`, the documentation address filled in.
inline std::string CatalogueText(std::string_view locale, const std::string& id) {
  auto json = Asset(PluginPath(locale));
  EXPECT_TRUE(json.ok()) << json.error().text();
  for (const auto& e : nlohmann::json::parse(json.ok() ? *json : "[]")) {
    if (e.at("id") != id) continue;
    auto text = e.at("translation").get<std::string>();
    if (auto at = text.find(kDocAddressToken); at != std::string::npos) {
      text.replace(at, kDocAddressToken.size(), kVpcSecurityDocsURL);
    }
    return text;
  }
  ADD_FAILURE() << "no " << id << " in " << locale;
  return {};
}

}  // namespace vg::plugin::i18n
