/*
 * Turns loosely written locale names into lower-case, dash-separated tags and picks a catalogue
 * for them. MatchCatalogue drives the rest: ParseLanguageTags splits and cleans the text,
 * ChineseScriptOf swaps a region for its script, and the tag is then shortened until a catalogue
 * fits. No state is kept between calls.
 */
#include "kit/i18n/locale_names.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <cctype>

namespace vg::kit::i18n {
namespace {

// Regions whose Chinese is written in the traditional or the simplified script.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kChineseScripts{{
    {"zh-cn", "zh-hans"},
    {"zh-sg", "zh-hans"},
    {"zh-hk", "zh-hant"},
    {"zh-mo", "zh-hant"},
    {"zh-tw", "zh-hant"},
}};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The cast is needed because the ctype functions are undefined for negative values, which bytes
// beyond ASCII can be as plain char.
bool AllOf(std::string_view s, int (*pred)(int)) {
  return std::all_of(s.begin(), s.end(), [pred](char c) { return pred(static_cast<unsigned char>(c)) != 0; });
}

bool IsTag(std::string_view tag) {
  std::size_t start = 0;
  bool first = true;
  for (;;) {
    // Without a further dash the part runs to the end of the text. After a trailing dash, as in
    // "de-", one empty part is left and the tag is refused.
    const auto end = std::min(tag.find('-', start), tag.size());
    const auto part = tag.substr(start, end - start);
    if (first ? (part.size() < 2 || part.size() > 3 || !AllOf(part, std::isalpha))
              : (part.empty() || part.size() > 8 || !AllOf(part, std::isalnum))) {
      return false;
    }
    if (end == tag.size()) return true;
    first = false;
    start = end + 1;
  }
}

}  // namespace

std::string normalizeLocale(std::string_view locale) {
  std::string out(locale);
  for (auto& c : out) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string LangOfLocale(std::string_view locale) {
  return locale.size() < 2 ? std::string() : std::string(locale.substr(0, 2));
}

std::vector<std::string> ParseLanguageTags(std::string_view text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  // With <=, an empty text or a trailing comma gives one last empty entry, which IsTag refuses.
  while (start <= text.size()) {
    const auto end = std::min(text.find(',', start), text.size());
    auto entry = text.substr(start, end - start);
    // The weight is cut before trimming, so the blank in "de ;q=0.5" goes too. Weights do not
    // reorder anything: tags keep their order in the text.
    entry = Trim(entry.substr(0, std::min(entry.find(';'), entry.size())));
    // "de_DE.UTF-8" becomes "de-de", while "C.UTF-8" leaves "c", too short for a tag.
    entry = entry.substr(0, std::min(entry.find_first_of(".@"), entry.size()));
    auto tag = normalizeLocale(entry);
    if (IsTag(tag)) tags.push_back(std::move(tag));
    start = end + 1;
  }
  return tags;
}

std::string ChineseScriptOf(std::string tag) {
  for (const auto& [region, script] : kChineseScripts) {
    if (tag == region) return std::string(script);
  }
  return tag;
}

std::string MatchCatalogue(std::string_view text, const std::vector<std::string>& catalogues) {
  for (const auto& tag : ParseLanguageTags(text)) {
    for (auto prefix = ChineseScriptOf(tag);;) {
      for (const auto& catalogue : catalogues) {
        // The added dash keeps matches to whole parts: "es" accepts "es-mx" but not "est-ee".
        if (catalogue == prefix || catalogue.starts_with(prefix + "-")) return catalogue;
      }
      const auto dash = prefix.rfind('-');
      if (dash == std::string::npos) break;
      // Drops the last part and retries, before any later tag is tried: for "fr-ca,de-de" a
      // catalogue "fr-fr" wins over an exact "de-de".
      prefix.resize(dash);
    }
  }
  return {};
}

}  // namespace vg::kit::i18n
