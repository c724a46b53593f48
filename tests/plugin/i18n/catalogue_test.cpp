// Every shipped catalogue, as embedded in the executable: valid, complete, and with the same
// placeholders as its English text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "kit/i18n/assets.hpp"
#include "plugin/i18n/assets.hpp"
#include "plugin/i18n/doc_address.hpp"
#include "plugin/i18n/init.hpp"

namespace vg::plugin::i18n {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;  // id, text in file order

struct Kind {
  std::string name;
  std::string prefix;
  std::function<util::Result<std::string>(std::string_view)> asset;
  std::size_t ids;
};

const Kind kKinds[] = {
    {"plug-in", "plugin/i18n/resources/", Asset, 103},
    {"kit", "i18n/resources/", kit::i18n::Asset, 20},
};

Texts Load(const Kind& kind, std::string_view locale) {
  const auto path = kind.prefix + std::string(locale) + ".all.json";
  auto bytes = kind.asset(path);
  EXPECT_TRUE(bytes.ok()) << bytes.error().text();
  const auto doc = nlohmann::json::parse(bytes.ok() ? *bytes : "", nullptr, false);
  EXPECT_TRUE(doc.is_array()) << path << " is not a JSON array";
  Texts texts;
  for (const auto& e : doc.is_array() ? doc : nlohmann::json::array()) {
    const bool well_formed = e.is_object() && e.size() == 2 && e.contains("id") && e["id"].is_string() &&
                             e.contains("translation") && e["translation"].is_string();
    EXPECT_TRUE(well_formed) << path << ": " << e.dump();
    if (well_formed) texts.emplace_back(e["id"], e["translation"]);
  }
  return texts;
}

std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex kAction(R"(\{\{[^}]*\}\}|\$\{[A-Z_]+\})");
  std::multiset<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), kAction), end; it != end; ++it) found.insert(it->str());
  return found;
}

std::string Show(const std::multiset<std::string>& s) {
  std::ostringstream out;
  for (const auto& p : s) out << p << ' ';
  return out.str();
}

// The texts a locale rightly shares with English: abbreviations and words the language has taken over.
const std::map<std::string_view, std::set<std::string_view>> kSameAsEnglish{
    {"", {"MZR", "ID", "CRN", "OK"}},  // every locale
    {"de_DE", {"NAME:", "Name", "Routing", "Status"}},
    {"fr_FR", {"Type"}},
    {"pt_BR", {"Status"}},
};

bool SameAsEnglish(std::string_view locale, std::string_view id) {
  for (const auto key : {std::string_view(), locale}) {
    if (const auto it = kSameAsEnglish.find(key); it != kSameAsEnglish.end() && it->second.contains(id)) return true;
  }
  return false;
}

std::string_view TrailingBlanks(std::string_view s) { return s.substr(s.find_last_not_of(' ') + 1); }

TEST(Catalogues, EveryLocaleHoldsExactlyTheEnglishIdsWithTheirPlaceholders) {
  for (const auto& kind : kKinds) {
    const auto english = Load(kind, "en_US");
    ASSERT_EQ(english.size(), kind.ids) << kind.name;
    std::map<std::string, std::string> english_text(english.begin(), english.end());
    ASSERT_EQ(english_text.size(), kind.ids) << kind.name << ": an id appears twice";

    for (const auto locale : SUPPORTED_LOCALES) {
      SCOPED_TRACE(kind.name + " " + std::string(locale));
      const auto texts = Load(kind, locale);
      std::map<std::string, std::string> by_id(texts.begin(), texts.end());
      EXPECT_EQ(by_id.size(), texts.size()) << "an id appears twice";
      for (const auto& [id, text] : by_id) {
        const auto en = english_text.find(id);
        if (en == english_text.end()) {
          ADD_FAILURE() << "id not in the English file: " << id;
          continue;
        }
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_EQ(Show(Placeholders(text)), Show(Placeholders(en->second))) << id << "\n -> " << text;
        // The texts are put together with line feeds; the translation keeps the same lines.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(en->second.begin(), en->second.end(), '\n'))
            << id;
        EXPECT_EQ(text.starts_with('\n'), en->second.starts_with('\n')) << id;
        // A prefix keeps its blank before what follows, except after the full-width colon (U+FF1A),
        // which holds its own space.
        if (!text.ends_with("\xEF\xBC\x9A")) {
          EXPECT_EQ(TrailingBlanks(text), TrailingBlanks(en->second)) << id;
        }
        if (locale != "en_US") {
          EXPECT_EQ(text == en->second, SameAsEnglish(locale, id)) << "same as English: " << id;
        }
      }
      for (const auto& [id, text] : english_text) EXPECT_TRUE(by_id.contains(id)) << "missing: " << id;
    }
  }
}

TEST(Catalogues, QuestionsEndInTheHintAfterTheirOwnQuestionMark) {
  // The answers are y/n in every language, so the hint stays as it is; English keeps its own form.
  const std::string questions[] = {
      "This will delete connection {{.ConnectionID}} and cannot be undone. Continue [y/N] ?",
      "This will delete gateway {{.GatewayID}} and cannot be undone. Continue [y/N] ?",
      "Approval Warning Confirmation",
  };
  for (const auto locale : SUPPORTED_LOCALES) {
    if (locale == "en_US") continue;
    std::map<std::string, std::string> by_id;
    for (auto& [id, text] : Load(kKinds[0], locale)) by_id[id] = text;
    for (const auto& id : questions) {
      const auto& text = by_id[id];
      // Chinese closes its question with the full-width mark (U+FF1F) and no blank.
      const bool hint_after_question = text.ends_with("? [y/N]") || text.ends_with("\xEF\xBC\x9F[y/N]");
      EXPECT_TRUE(hint_after_question) << locale << ": " << text;
      EXPECT_EQ(text.find("[y/N]"), text.size() - 5) << locale << ": " << text;
    }
  }
}

TEST(Catalogues, SharedIdReadsTheSameInBothCatalogues) {
  // "FAILED" is in both; whichever is loaded last must not change what the user sees.
  for (const auto locale : SUPPORTED_LOCALES) {
    std::map<std::string, std::string> plugin, kit;
    for (auto& [id, text] : Load(kKinds[0], locale)) plugin[id] = text;
    for (auto& [id, text] : Load(kKinds[1], locale)) kit[id] = text;
    for (const auto& [id, text] : kit) {
      if (plugin.contains(id)) {
        EXPECT_EQ(plugin[id], text) << locale << ": " << id;
      }
    }
  }
}

TEST(Catalogues, TheWarningsCarryTheDocumentationAddressOnce) {
  for (const auto locale : SUPPORTED_LOCALES) {
    for (const auto& [id, text] : Load(kKinds[0], locale)) {
      const bool warning = id == "Approval Warning Message" || id == "Cross Account Creation Warning Message";
      EXPECT_EQ(Placeholders(text).count(std::string(kDocAddressToken)), warning ? 1u : 0u) << locale << ": " << id;
      if (warning) {
        EXPECT_TRUE(text.ends_with(std::string(kDocAddressToken) + " ")) << locale << ": " << id;
      }
    }
  }
}

}  // namespace
}  // namespace vg::plugin::i18n
