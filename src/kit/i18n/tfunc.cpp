#include "kit/i18n/tfunc.hpp"

#include <utility>

#include "kit/i18n/assets.hpp"
#include "kit/i18n/locale_names.hpp"
#include "kit/i18n/store.hpp"

namespace vg::kit::i18n {
namespace {

constexpr std::string_view kEnglish = "en_US";
constexpr std::string_view kSuffix = ".all.json";

// The first supported locale that equals `prefix` or continues it with further parts.
const std::pair<const std::string, std::string>* Served(const std::map<std::string, std::string>& supported,
                                                        const std::string& prefix) {
  for (const auto& entry : supported) {
    if (entry.first == prefix || entry.first.starts_with(prefix + "-")) return &entry;
  }
  return nullptr;
}

}  // namespace

util::Error loadAsset(const std::string& assetName) {
  if (Store().IsLoaded(assetName)) return {};
  const auto table = AssetTable(assetName);
  if (!table) return util::Error::Text("Could not load asset '" + assetName + "': " + table.error().text());
  if (auto err = Store().AddTable(assetName, **table))
    return util::Error::Text("Could not load translations '" + assetName + "': " + err.text());
  return {};
}

std::map<std::string, std::string> supportedLocales() {
  std::map<std::string, std::string> supported;
  for (auto& path : AssetNames()) {
    std::string_view base(path);
    base = base.substr(base.find_last_of('/') + 1);
    if (base.ends_with(kSuffix)) base.remove_suffix(kSuffix.size());
    supported.emplace(normalizeLocale(base), std::move(path));
  }
  return supported;
}

TranslateFunc EnglishFunc() {
  return [english = TranslationFunc(std::string(kEnglish))](std::string_view id, const TemplateData& data) {
    // A catalogue that fails to load leaves the ids, which are the English texts.
    (void)loadAsset(std::string(kEnglishKitCatalogue));
    return english(id, data);
  };
}

util::Error InitEnglish() {
  if (auto err = loadAsset(std::string(kEnglishKitCatalogue))) return err;
  auto english = Tfunc({std::string(kEnglish)});
  if (!english) return english.error();
  SetT(std::move(*english));
  return {};
}

util::Result<TranslateFunc> Tfunc(const std::vector<std::string>& sources) {
  const auto supported = supportedLocales();
  for (const auto& source : sources) {
    if (source.empty()) continue;
    if (source == kEnglish) break;
    for (const auto& read : ParseLanguageTags(source)) {
      auto prefix = ChineseScriptOf(read);
      for (;;) {
        if (const auto* hit = Served(supported, prefix)) {
          if (auto err = loadAsset(hit->second)) return err;
          return TranslationFunc(hit->first);
        }
        const auto dash = prefix.rfind('-');
        if (dash == std::string::npos) break;
        prefix.resize(dash);
      }
    }
  }
  return EnglishFunc();
}

}  // namespace vg::kit::i18n
