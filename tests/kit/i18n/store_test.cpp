/*
 * Checks how a translation store merges catalogues, picks one for a locale and renders the chosen
 * text. The tests on store_ fill it through AddCatalogue or AddTable, whose result converts to
 * true on failure, and read it back through Translate. Later loads are laid over earlier ones, so
 * the order of those calls is part of the expectations. The last test goes through the
 * process-wide T instead.
 */
#include "kit/i18n/store.hpp"

#include <gtest/gtest.h>

#include "kit/i18n/translate.hpp"

namespace vg::kit::i18n {
namespace {

// GoogleTest builds a new fixture for each test, so store_ starts empty, but the translator behind
// T outlives the fixture and has to be reset here.
class StoreTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetForTesting(); }
  TranslationStore store_;
};

TEST_F(StoreTest, LaterCataloguesOverrideEarlierTextsButNotWithEmptyOnes) {
  ASSERT_FALSE(
      store_.AddCatalogue("a/de_DE.all.json", R"([{"id":"A","translation":"a1"},{"id":"B","translation":"b1"}])"));
  // de_DE and de-de name the same language, so this load merges into the first: A becomes a2, B
  // keeps b1 because an empty text replaces nothing, and C has no text at all and falls back to
  // its id.
  ASSERT_FALSE(store_.AddCatalogue("b/de-de.all.json", R"([{"id":"A","translation":"a2"},{"id":"B","translation":""},
                                                           {"id":"C","translation":""}])"));
  EXPECT_EQ(store_.Translate("de_DE", "A", {}), "a2");
  EXPECT_EQ(store_.Translate("DE-de", "B", {}), "b1");
  EXPECT_EQ(store_.Translate("de_DE", "C", {}), "C");
  // A bare language reads the catalogue of a locale of that language.
  EXPECT_EQ(store_.Translate("de", "A", {}), "a2");
  EXPECT_EQ(store_.Translate("fr_FR", "A", {}), "A");
  EXPECT_TRUE(store_.IsLoaded("a/de_DE.all.json"));
  EXPECT_FALSE(store_.IsLoaded("de_DE.all.json"));
}

TEST_F(StoreTest, ReadyTablesAndJsonCataloguesOverrideEachOtherInLoadOrder) {
  // Ids sorted, as the build writes them: "A" -> "t-a", "B" -> "t-b", "D" -> "t-d".
  const char bytes[] = "At-aBt-bDt-d";
  // Four numbers per entry: id offset, id length, text offset, text length, all into bytes. The
  // second entry 4, 1, 5, 3 reads B at 4 and t-b at 5 to 7.
  const std::uint32_t entries[] = {0, 1, 1, 3, 4, 1, 5, 3, 8, 1, 9, 3};
  const CatalogueTable table{bytes, entries, 3};
  ASSERT_FALSE(
      store_.AddCatalogue("de_DE.all.json", R"([{"id":"A","translation":"j-a"},{"id":"C","translation":"j-c"}])"));
  ASSERT_FALSE(store_.AddTable("x/de_DE.all.json", table));
  ASSERT_FALSE(
      store_.AddCatalogue("y/de_DE.all.json", R"([{"id":"B","translation":"j-b"},{"id":"D","translation":""}])"));
  EXPECT_EQ(store_.Translate("de_DE", "A", {}), "t-a");
  EXPECT_EQ(store_.Translate("de_DE", "B", {}), "j-b");
  EXPECT_EQ(store_.Translate("de_DE", "C", {}), "j-c");
  EXPECT_EQ(store_.Translate("de", "D", {}), "t-d");
  EXPECT_EQ(store_.Translate("de_DE", "E", {}), "E");
  EXPECT_EQ(store_.Translate("de_DE", "", {}), "");
  EXPECT_TRUE(store_.IsLoaded("x/de_DE.all.json"));
  // The path has a directory, yet the message quotes the base name alone. A table refused for its
  // name is not recorded as loaded either.
  EXPECT_EQ(store_.AddTable("x/.all.json", table).text(), "no language found in \".all.json\"");
  EXPECT_FALSE(store_.IsLoaded("x/.all.json"));
}

TEST_F(StoreTest, RendersTextsAndFallsBackToTheId) {
  ASSERT_FALSE(store_.AddCatalogue("fr_FR.all.json", R"([
      {"id":"Hello {{.Name}}","translation":"Bonjour {{.Name}}"},
      {"id":"Broken","translation":"{{.Name"},
      {"id":"Blank","translation":"{{.Nothing}}"}])"));
  const TemplateData data{{"Name", "Ann"}};
  EXPECT_EQ(store_.Translate("fr_FR", "Hello {{.Name}}", data), "Bonjour Ann");
  EXPECT_EQ(store_.Translate("fr_FR", "Hello {{.Name}}", {}), "Bonjour <no value>");
  // An id without a translation is itself rendered as a template, so known fields are still filled
  // in.
  EXPECT_EQ(store_.Translate("fr_FR", "Unknown {{.Name}}, {{.Other}}", data), "Unknown Ann, <no value>");
  // A template that does not parse yields its error message as the text, since Translate has no
  // other way to report it.
  EXPECT_EQ(store_.Translate("fr_FR", "Broken", data), "template: Broken:1: unclosed action");
  EXPECT_EQ(store_.Translate("en_US", "{{bad}}", data), "template: {{bad}}:1: unsupported action \"bad\"");
}

TEST_F(StoreTest, RejectsBadFilesAndLeavesTheStoreAsItWas) {
  const struct {
    std::string path;
    std::string json;
    std::string error;
  } cases[] = {
      {"x/.all.json", "[]", "no language found in \".all.json\""},
      {"x/C.all.json", "[]", "no language found in \"C.all.json\""},
      {"x/en-US,de-DE.all.json", "[]",
       "multiple languages found in filename \"en-US,de-DE.all.json\": [en-us de-de]; expected one"},
      {"de_DE.all.json", "{}", "catalogue \"de_DE.all.json\": not a JSON array"},
      {"de_DE.all.json", R"([{"id":1,"translation":"x"}])",
       "catalogue \"de_DE.all.json\": element 0 needs a non-empty string \"id\" and a string \"translation\""},
      {"de_DE.all.json", R"([{"id":"a","translation":"x"},{"translation":"y"}])",
       "catalogue \"de_DE.all.json\": element 1 needs a non-empty string \"id\" and a string \"translation\""},
  };
  for (const auto& c : cases) EXPECT_EQ(store_.AddCatalogue(c.path, c.json).text(), c.error) << c.path << c.json;

  const auto err = store_.AddCatalogue("de_DE.all.json", "[{\"id\":");
  EXPECT_NE(err.text().find("parse error"), std::string::npos) << err.text();
  EXPECT_TRUE(store_.LoadedPaths().empty());
  // In the last case above element 0 was valid and would have given x. Getting the id back shows
  // that a catalogue is taken whole or not at all.
  EXPECT_EQ(store_.Translate("de_DE", "a", {}), "a");
}

TEST_F(StoreTest, CountJoinsTheData) {
  SetT(TranslationFunc("en_US"));
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", 7, {{"Count", "1"}}),
            "Please enter a number between 1 to 7.");
  // The number argument is added to the data as Count next to Total; in the call before, it
  // replaced the Count of 1 given by the caller.
  EXPECT_EQ(T("{{.Count}} of {{.Total}}", 2, {{"Total", "9"}}), "2 of 9");
}

}  // namespace
}  // namespace vg::kit::i18n
