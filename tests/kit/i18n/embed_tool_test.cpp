// The build step that makes the catalogues' ready tables: a run reads nothing else, so a
// catalogue that does not read must stop the build rather than ship without a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace vg::kit::i18n {
namespace {

using test::TempDir;

// Runs the real tool on one catalogue. The arguments are the output path, the name of the
// generated table, the prefix for file names, the token with its replacement, and the input.
test::ProcessResult Embed(const TempDir& dir, const std::string& catalogue) {
  test::WriteFile(dir.Join("de_DE.all.json"), catalogue);
  return test::RunProcess({VG_EMBED_TOOL, dir.Join("out.cpp"), "vg::x::Files", "i18n/", "--fill", "${ADDR}",
                           "https://a.example/b", dir.Join("de_DE.all.json")});
}

TEST(EmbedToolTest, FillsTheTokenIntoTheReadyTable) {
  TempDir dir;
  const auto r = Embed(dir, R"([{"id":"See","translation":"Siehe ${ADDR} "},{"id":"Empty"}])");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto source = test::ReadFile(dir.Join("out.cpp"));
  // Id and translation stand back to back in one string, with the token already replaced; the
  // trailing space belongs to the translation.
  EXPECT_NE(source.find("\"SeeSiehe https://a.example/b \""), std::string::npos) << source;
  // The final 1 is the number of entries: "Empty" has no translation and gets none, so only "See"
  // counts.
  EXPECT_NE(source.find("{\"i18n/de_DE.all.json\", kFile0, sizeof kFile0, {kBytes0, kEntries0, 1}}"), std::string::npos)
      << source;
}

// The second catalogue is valid JSON with a good first element, so a single empty id, reported by
// its zero-based position 1, is enough to fail the run.
TEST(EmbedToolTest, FailsTheBuildForACatalogueWithoutATable) {
  const struct {
    std::string catalogue;
    std::string error;
  } cases[] = {
      {"{}", "catalogue \"de_DE.all.json\": not a JSON array"},
      {R"([{"id":"A","translation":"a"},{"id":"","translation":"b"}])",
       "catalogue \"de_DE.all.json\": element 1 needs a non-empty string \"id\" and a string \"translation\""},
      {R"([{"id":"A","translation":)", "parse error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.catalogue);
    // A new directory for each case, so an output file could only come from this run.
    TempDir dir;
    const auto r = Embed(dir, c.catalogue);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("vg_embed_resources: " + dir.Join("de_DE.all.json") + ": no ready table: ")) << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // No output may remain after a failure, or a later build step could pick up a source without
    // its table.
    EXPECT_FALSE(std::filesystem::exists(dir.Join("out.cpp")));
  }
}

}  // namespace
}  // namespace vg::kit::i18n
