#include "plugin/i18n/init.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "kit/i18n/assets.hpp"
#include "kit/i18n/locale_names.hpp"
#include "kit/i18n/store.hpp"
#include "plugin/i18n/assets.hpp"

namespace vg::plugin::i18n {
namespace {

constexpr std::string_view kEnglish = "en_US";

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string CataloguePath(const std::string& locale) {
  return (std::filesystem::path("plugin") / "i18n" / "resources" / (locale + ".all.json")).string();
}

// The catalogue a locale name stands for, read as the kit reads it (so a run never shows the two
// catalogues in two languages), else its language's default; empty when its language has none.
std::string MatchLocale(std::string_view locale, std::string_view language) {
  std::vector<std::string> names;
  for (const auto entry : SUPPORTED_LOCALES) names.push_back(kit::i18n::normalizeLocale(entry));
  if (const auto name = kit::i18n::MatchCatalogue(locale, names); !name.empty()) {
    return std::string(SUPPORTED_LOCALES[std::find(names.begin(), names.end(), name) - names.begin()]);
  }
  return defaultLocaleForLang(language);
}

}  // namespace

util::Result<TranslateFunc> Init(const std::function<std::string()>& stored_locale, const Detector& detector) {
  const auto stored = stored_locale ? stored_locale() : std::string();
  if (!stored.empty()) {
    auto func = initWithLocale(stored);
    if (func || !func.error().is<kit::i18n::AssetNotFoundError>()) return func;
    // A stored locale spelled unlike the catalogue names (en-US, zh_TW) takes the catalogue it
    // names; one whose language has none (nl_NL) must not keep the plug-in from starting, and
    // the user's environment says more about the language they read than English would.
    if (auto entry = MatchLocale(stored, LanguageOfLocale(stored)); !entry.empty()) return initWithLocale(entry);
  }
  auto entry = MatchLocale(detector.DetectLocale(), detector.DetectLanguage());
  return initWithLocale(entry.empty() ? std::string(kEnglish) : entry);
}

util::Result<TranslateFunc> initWithLocale(const std::string& locale) {
  if (auto err = loadFromAsset(locale)) return err;
  return kit::i18n::TranslationFunc(locale);
}

util::Error loadFromAsset(const std::string& locale) {
  const auto path = CataloguePath(locale);
  auto& store = kit::i18n::Store();
  if (store.IsLoaded(path)) return {};
  const auto table = AssetTable(path);
  if (!table) return table.error();
  return store.AddTable(path, **table);
}

TranslateFunc EnglishFunc() {
  return [english = kit::i18n::TranslationFunc(std::string(kEnglish))](std::string_view id, const TemplateData& data) {
    // A catalogue that fails to load leaves the ids, which are mostly the English texts.
    (void)loadFromAsset(std::string(kEnglish));
    return english(id, data);
  };
}

std::string supportedLocale(std::string_view locale) {
  const auto normal = normailizeLocale(locale);
  for (const auto entry : SUPPORTED_LOCALES) {
    if (Lower(entry) == normal) return std::string(entry);
  }
  return {};
}

std::string normailizeLocale(std::string_view locale) {
  std::string out(locale);
  if (const auto dash = out.find('-'); dash != std::string::npos) out[dash] = '_';
  return Lower(out);
}

std::string defaultLocaleForLang(std::string_view lang) {
  const auto wanted = Lower(lang);
  for (const auto entry : SUPPORTED_LOCALES) {
    if (entry.substr(0, 2) == wanted) return std::string(entry);
  }
  return {};
}

}  // namespace vg::plugin::i18n
