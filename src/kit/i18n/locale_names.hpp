// Spellings of locale names: the kit's normal form, language tags and the language of a locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vg::kit::i18n {

// Every "_" replaced by "-", then the whole text in lower case: de_DE -> de-de.
std::string normalizeLocale(std::string_view locale);

// The first two characters of `locale` (de_DE -> de); empty when it is shorter than that.
std::string LangOfLocale(std::string_view locale);

// Reads `text` as a comma-separated list of language tags, each in normal form. A ";q=..."
// weight and a POSIX encoding or modifier (es_MX.UTF-8, de_DE@euro) are dropped; an entry that is not a tag (its first
// part is not two or three letters, or a part is not 1 to 8 letters and digits) is left out.
std::vector<std::string> ParseLanguageTags(std::string_view text);

// A Chinese tag in normal form read as the script its region writes (zh-tw -> zh-hant,
// zh-cn -> zh-hans), since the catalogues are named by script; any other tag unchanged. The
// plug-in's and the kit's choices both go through it, so one run never mixes the two scripts.
std::string ChineseScriptOf(std::string tag);

// The catalogue that the locale name `text` stands for, out of `catalogues` (normal forms, in
// the order a language's default comes first): each tag of `text`, a Chinese region read as its
// script, is tried from its longest prefix of whole parts to its language alone, and the first
// catalogue equal to the prefix or continuing it wins. Empty when none does. The plug-in's and
// the kit's choices both read a locale name through it, so one run speaks one language.
std::string MatchCatalogue(std::string_view text, const std::vector<std::string>& catalogues);

}  // namespace vg::kit::i18n
