// The tables made at build time must give every text the catalogue's own JSON gives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "kit/i18n/assets.hpp"
#include "kit/i18n/store.hpp"
#include "plugin/i18n/assets.hpp"
#include "plugin/i18n/doc_address.hpp"

namespace vg::plugin::i18n {
namespace {

using kit::i18n::EmbeddedFile;
using kit::i18n::TranslationStore;

// Each search resumes behind the address just inserted, so inserted text is not scanned again.
std::string Filled(std::string json) {
  for (auto at = json.find(kDocAddressToken); at != std::string::npos;
       at = json.find(kDocAddressToken, at + kVpcSecurityDocsURL.size())) {
    json.replace(at, kDocAddressToken.size(), kVpcSecurityDocsURL);
  }
  return json;
}

// "i18n/resources/pt_BR.all.json" gives "pt_BR". In a name without a slash, npos + 1 wraps to 0
// and the whole name is kept.
std::string LocaleOf(std::string_view name) {
  name = name.substr(name.rfind('/') + 1);
  return std::string(name.substr(0, name.find('.')));
}

void ExpectSameTexts(const EmbeddedFile& file, const std::string& json) {
  SCOPED_TRACE(std::string(file.name));
  ASSERT_FALSE(file.table.empty()) << "no ready table: start-up would parse this catalogue";
  TranslationStore from_table;
  TranslationStore from_json;
  // AddTable and AddCatalogue return an error that tests true on failure, hence ASSERT_FALSE.
  ASSERT_FALSE(from_table.AddTable(file.name, file.table));
  ASSERT_FALSE(from_json.AddCatalogue(file.name, json));
  const auto locale = LocaleOf(file.name);
  std::set<std::string> ids;
  for (const auto& entry : nlohmann::json::parse(json)) {
    const auto id = entry.at("id").get<std::string>();
    ids.insert(id);
    EXPECT_EQ(from_table.Translate(locale, id, {}), from_json.Translate(locale, id, {})) << id;
  }
  // The loop above looks up just the ids of the JSON; comparing counts also catches a surplus
  // table entry.
  EXPECT_EQ(file.table.count, ids.size());
  // Ids must rise strictly, which rules out duplicates as well as disorder.
  for (std::size_t i = 1; i < file.table.count; ++i) EXPECT_LT(file.table.Id(i - 1), file.table.Id(i));
}

TEST(ReadyTableTest, EveryEmbeddedCatalogueHasATableWithItsTexts) {
  std::size_t files = 0;
  for (const auto& file : kit::i18n::KitEmbeddedFiles()) {
    ExpectSameTexts(file, kit::i18n::Asset(file.name).value());
    ++files;
  }
  for (const auto& file : PluginEmbeddedFiles()) {
    // Plug-in catalogues carry a token for the documentation address, which must be filled before
    // comparison with the table's finished texts.
    const auto json = Filled(Asset(file.name).value());
    ASSERT_EQ(json.find(kDocAddressToken), std::string::npos);
    ExpectSameTexts(file, json);
    ++files;
  }
  // Guards against an embedded file list that is empty or has lost entries, which the loops alone
  // would accept.
  EXPECT_EQ(files, 20u);
}

}  // namespace
}  // namespace vg::plugin::i18n
