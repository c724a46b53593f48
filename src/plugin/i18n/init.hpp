// The choice of the plug-in's locale and its translation function.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "kit/i18n/locale_names.hpp"
#include "plugin/i18n/detection.hpp"
#include "plugin/i18n/translate.hpp"
#include "util/result.hpp"

namespace vg::plugin::i18n {

using kit::i18n::LangOfLocale;

// The locales with catalogues; a language's first entry is its default locale.
inline constexpr std::array<std::string_view, 10> SUPPORTED_LOCALES{
    "en_US", "de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant",
};

// Chooses the locale and returns its translation function, with the catalogue loaded. A stored
// locale (the host configuration's, empty for none) that names a catalogue is taken as it is;
// one spelled otherwise (en-US, zh_TW) is matched like a detected locale, and one whose
// language has no catalogue (nl_NL) counts as none. Without a stored locale the detector's
// locale is matched: the supported entry it names (zh_TW, zh_HK and zh_MO name zh_Hant), else
// its language's default locale, else en_US. Fails only when a catalogue of the build does not
// load.
util::Result<TranslateFunc> Init(const std::function<std::string()>& stored_locale, const Detector& detector);

util::Result<TranslateFunc> initWithLocale(const std::string& locale);

// Loads the catalogue of `locale` into the store, once per process. A catalogue that is not
// embedded gives a kit::i18n::AssetNotFoundError.
util::Error loadFromAsset(const std::string& locale);

// The English function; it loads the English catalogue when it first translates.
TranslateFunc EnglishFunc();

// The entry of SUPPORTED_LOCALES that `locale` names once normalised (case ignored), or empty.
std::string supportedLocale(std::string_view locale);

// The first "-" replaced by "_", then all in lower case: zh-Hans -> zh_hans.
std::string normailizeLocale(std::string_view locale);

// The first entry of SUPPORTED_LOCALES whose first two characters are `lang` (case ignored).
std::string defaultLocaleForLang(std::string_view lang);

}  // namespace vg::plugin::i18n
