/*
 * Compares the quick catalogue reader with a general JSON parser. ScanCatalogue either returns
 * entries, which must equal those of FullParse, or returns nothing and leaves the text to the full
 * parser. The first test fixes which texts fall on which side; the second requires an answer for
 * every shipped catalogue, from the kit and the plugin alike.
 */
#include "kit/i18n/catalogue_scan.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/i18n/assets.hpp"
#include "plugin/i18n/assets.hpp"

namespace vg::kit::i18n {
namespace {

// What a general JSON parser reads from a catalogue in the usual shape: the reference the quick
// reader must agree with whenever it answers.
CatalogueEntries FullParse(std::string_view json) {
  // A missing translation becomes an empty string, but a missing id throws. It is therefore called
  // only for texts that the scan has accepted.
  CatalogueEntries out;
  for (const auto& e : nlohmann::json::parse(json)) {
    out.emplace_back(e.at("id").get<std::string>(), e.value("translation", std::string()));
  }
  return out;
}

TEST(CatalogueScanTest, AgreesWithTheFullParserOrLeavesItToIt) {
  const struct {
    std::string json;
    bool scanned;
  } cases[] = {
      {R"([{"id":"A","translation":"a"},{"id":"B","translation":"b"}])", true},
      {" \n[ ]\r\n\t", true},
      {R"([ { "id" : "Q" , "translation" : "\"\\\/\b\f\n\r\t" } ])", true},
      {R"([{"id":"U","translation":"\u00e9\u20ac\ud83d\ude00\u0000x"}])", true},
      {"[{\"id\":\"R\",\"translation\":\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"}]", true},
      {R"([{"id":"A"},{"translation":"t","id":"B","note":"ignored"}])", true},
      {R"([{"id":"A","translation":"first","translation":"last"}])", true},
      // Left to the full parser: other value types, bad text, a missing or empty id.
      {R"([{"id":"A","translation":"a","count":1}])", false},
      {R"([{"id":"A","translation":{"one":"a"}}])", false},
      {R"([{"id":"A","translation":"\udc00"}])", false},
      {R"([{"id":"A","translation":"\ud83dx"}])", false},
      {R"([{"id":"A","translation":"\x"}])", false},
      {"[{\"id\":\"A\",\"translation\":\"\xff\"}]", false},
      {"[{\"id\":\"A\",\"translation\":\"\xc0\xaf\"}]", false},
      {"[{\"id\":\"A\",\"translation\":\"a\x01\"}]", false},
      {R"([{"id":"A"},])", false},
      {R"([{"id":"A"}] x)", false},
      {R"([{"id":"A"})", false},
      {R"([{"id":"","translation":"a"}])", false},
      {R"([{"translation":"a"}])", false},
      {R"(["A"])", false},
      {R"({})", false},
      {"\xef\xbb\xbf[]", false},
  };
  for (const auto& c : cases) {
    const auto scanned = ScanCatalogue(c.json);
    // Has to stop the test on a mismatch, since an unexpected refusal would leave nothing to
    // compare.
    ASSERT_EQ(scanned.has_value(), c.scanned) << c.json;
    if (scanned) {
      EXPECT_EQ(*scanned, FullParse(c.json)) << c.json;
    }
  }
}

TEST(CatalogueScanTest, ReadsEveryShippedCatalogue) {
  std::vector<std::string> texts;
  for (const auto& name : AssetNames()) texts.push_back(Asset(name).value());
  for (const auto& file : plugin::i18n::PluginEmbeddedFiles()) texts.push_back(plugin::i18n::Asset(file.name).value());
  // Keeps the loop below from passing on empty or shortened lists.
  ASSERT_GE(texts.size(), 20u);
  for (const auto& json : texts) {
    const auto scanned = ScanCatalogue(json);
    // The message shows only the first 200 bytes, enough to recognise the catalogue.
    ASSERT_TRUE(scanned.has_value()) << json.substr(0, 200);
    EXPECT_EQ(*scanned, FullParse(json));
  }
}

}  // namespace
}  // namespace vg::kit::i18n
