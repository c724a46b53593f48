#include "kit/terminal/table.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/terminal/colors.hpp"
#include "terminal_fixture.hpp"
#include "util/display_width.hpp"

namespace vg::kit::terminal {
namespace {

using testing::ColorScope;
using testing::ExpectGolden;

// Runs `fill` on a new table with `headers`, with colours on and off, and compares each output
// with its golden file (<name>.color.txt, <name>.plain.txt).
template <class Fill>
void ExpectTableGolden(const std::string& name, const std::vector<std::string>& headers, Fill fill) {
  util::SetEastAsianModeForTesting(false);
  for (bool colours : {true, false}) {
    ColorScope scope(colours);
    std::ostringstream out;
    auto table = NewTable(out, headers);
    fill(*table);
    ExpectGolden(name + (colours ? ".color.txt" : ".plain.txt"), out.str());
  }
  util::SetEastAsianModeForTesting(std::nullopt);
}

TEST(Table, DetailsWithEmptyHeaders) {
  ExpectTableGolden("details", {"", ""}, [](Table& t) {
    t.Add({"Name", "gw1"});
    t.Add({"Resource group ID", "0a1b"});
    t.Print();
  });
  // The layout, spelled out once: 17 columns for the labels, three blanks after every cell.
  ColorScope off(false);
  std::ostringstream out;
  auto table = NewTable(out, {"", ""});
  table->Add({"Name", "gw1"});
  table->Add({"Resource group ID", "0a1b"});
  table->Print();
  EXPECT_EQ(out.str(),
            std::string(23, ' ') + "\nName" + std::string(16, ' ') + "gw1   \nResource group ID   0a1b   \n");
}

TEST(Table, NoRowsPrintsTheHeaderLineOnly) {
  ExpectTableGolden("empty", {"", "", ""}, [](Table& t) { t.Print(); });
}

TEST(Table, WideCharactersColouredAndMultiLineCells) {
  ExpectTableGolden("locations", {"Name", "Display name", "Type"}, [](Table& t) {
    t.Add({"us-south", "Dallas", "region"});
    t.Add({"jp-tok", "\xe6\x9d\xb1\xe4\xba\xac", "region"});  // two wide characters: 4 columns
    t.Add({EntityNameColor("eu-de"), "Frankfurt", CommandColor("region")});
    t.Add({"multi", "first line\nsecond", "a\nb\nc"});
    t.Add({"short"});
    t.Print();
  });
}

TEST(Table, SecondPrintKeepsGrownWidthsAndSkipsTheHeader) {
  ExpectTableGolden("twice", {"Key", "Value"}, [](Table& t) {
    t.Add({"a", "1"});
    t.Print();
    t.Add({"longer key", "2"});
    t.Add({"b", "3"});
    t.Print();
  });
}

TEST(Table, RowWiderThanTheHeadersDoesNotBreakPrinting) {
  ColorScope off(false);
  std::ostringstream out;
  auto table = NewTable(out, {"A"});
  table->Add({"1", "extra"});
  table->Add({});
  table->Print();
  EXPECT_EQ(out.str(), "A   \n1   extra   \n");
}

// A cell ending in a line feed has an empty last line; a short row pads only the columns it has.
TEST(Table, TrailingLineFeedAndShortRows) {
  ColorScope off(false);
  std::ostringstream out;
  auto table = NewTable(out, {"A", "B", "C"});
  table->Add({"x\n", "yy"});
  table->Add({"long1"});
  table->Add(std::vector<std::string>{"z", "", "last\ncolumn"});
  table->Print();
  EXPECT_EQ(out.str(),
            "A       B    C   \n"
            "x       yy   \n" +
                std::string(13, ' ') +
                "\n"
                "long1   \n"
                "z            last   \n" +
                std::string(13, ' ') + "column   \n");
}

TEST(Table, EastAsianModeWidensAmbiguousCharacters) {
  ColorScope off(false);
  std::string printed[2];
  for (bool east_asian : {false, true}) {
    util::SetEastAsianModeForTesting(east_asian);
    std::ostringstream out;
    auto table = NewTable(out, {"", ""});
    table->Add({"\xce\xb1", "x"});  // Greek alpha: ambiguous width
    table->Add({"ab", "y"});
    table->Print();
    printed[east_asian] = out.str();
  }
  util::SetEastAsianModeForTesting(std::nullopt);
  EXPECT_EQ(printed[0], std::string(8, ' ') + "\n\xce\xb1    x   \nab   y   \n");
  EXPECT_EQ(printed[1], std::string(8, ' ') + "\n\xce\xb1   x   \nab   y   \n");
}

}  // namespace
}  // namespace vg::kit::terminal
