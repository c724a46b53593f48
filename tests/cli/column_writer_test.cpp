#include "cli/column_writer.hpp"

#include <sstream>

#include <gtest/gtest.h>

namespace vg::cli {
namespace {

std::string Columns(const std::vector<std::string_view>& pieces, bool flush = true) {
  std::ostringstream out;
  ColumnWriter writer(out);
  for (auto piece : pieces) writer.Write(piece);
  if (flush) writer.Flush();
  return out.str();
}

TEST(ColumnWriter, PadsEachColumnToItsWidestCellPlusTwo) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\tx\nbbb\ty\n", "a    x\nbbb  y\n"},
      // A line without a tab ends the run; the next run has its own width.
      {"a\tx\nrule\nlonger\ty\n", "a  x\nrule\nlonger  y\n"},
      // Further columns are aligned within the lines that have them.
      {"a\tb\tc\nddd\te\tf\ng\th\n", "a    b  c\nddd  e  f\ng    h\n"},
      // Widths count characters, not bytes.
      {"\xC3\xA9\xC3\xA9\tx\nabc\ty\n", "\xC3\xA9\xC3\xA9   x\nabc  y\n"},
      {"\tx\n", "  x\n"},
      {"no tabs\nat all", "no tabs\nat all"},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(Columns({in}), expected) << in;
}

TEST(ColumnWriter, HoldsBackARunUntilItEnds) {
  EXPECT_EQ(Columns({"x\na\tb\n", "cc\td\n"}, false), "x\n");
  EXPECT_EQ(Columns({"x\na\tb\n", "cc\td\n", "end\n"}, false), "x\na   b\ncc  d\nend\n");
  EXPECT_EQ(Columns({"a\tb\n", "cc\t", "d"}), "a   b\ncc  d");
}

}  // namespace
}  // namespace vg::cli
