/*
 * Chooses a translation function from a list of wanted locales and loads the embedded catalogue
 * behind it into the shared store. Tfunc matches the sources against the locales that
 * supportedLocales derives from the asset names, and loadAsset fills the store once a match is
 * found. English is the fallback and loads its catalogue when it is called, not when it is chosen.
 */
#include "kit/i18n/tfunc.hpp"

#include <utility>

#include "kit/i18n/assets.hpp"
#include "kit/i18n/locale_names.hpp"
#include "kit/i18n/store.hpp"

namespace vg::kit::i18n {
namespace {

constexpr std::string_view kEnglish = "en_US";
constexpr std::string_view kSuffix = ".all.json";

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
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // path.
    base = base.substr(base.find_last_of('/') + 1);
    if (base.ends_with(kSuffix)) base.remove_suffix(kSuffix.size());
    // base is a view into path; normalizeLocale reads it before emplace takes over the string. A
    // second path for the same locale is dropped.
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
  std::vector<std::string> names;
  for (const auto& entry : supported) names.push_back(entry.first);
  for (const auto& source : sources) {
    if (source.empty()) continue;
    // Stops the search instead of skipping: with en_US before de_DE, the German catalogue is not
    // considered.
    if (source == kEnglish) break;
    if (const auto name = MatchCatalogue(source, names); !name.empty()) {
      if (auto err = loadAsset(supported.at(name))) return err;
      return TranslationFunc(name);
    }
  }
  return EnglishFunc();
}

}  // namespace vg::kit::i18n
