// The kit's catalogues and the choice of the kit's translation function.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kit/i18n/translate.hpp"
#include "util/result.hpp"

namespace vg::kit::i18n {

inline constexpr std::string_view kEnglishKitCatalogue = "i18n/resources/en_US.all.json";

// Loads one kit catalogue's ready table into the store, once per process. Errors: "Could not load
// asset '<path>': <cause>" when it is not embedded, or "Could not load translations '<path>':
// <cause>" when the store refuses its name.
util::Error loadAsset(const std::string& assetName);

// Normalised locale (de-de, zh-hans) -> path of its kit catalogue.
std::map<std::string, std::string> supportedLocales();

// The English function; it loads the English kit catalogue when it first translates.
TranslateFunc EnglishFunc();

// Kit start: loads the English catalogue and makes the English function the kit's T.
util::Error InitEnglish();

// The translation function of the first locale of `sources` that a kit catalogue serves: empty
// entries are skipped, "en_US" means English at once, zh-cn/zh-sg read as zh-hans and
// zh-hk/zh-tw as zh-hant, and a tag also matches by its shorter prefixes (de-at -> de -> de-de;
// a bare "zh" takes zh-hans, the first in name order). Nothing served: the English function.
util::Result<TranslateFunc> Tfunc(const std::vector<std::string>& sources);

}  // namespace vg::kit::i18n
