// Aligns tab-separated columns. In a run of consecutive lines that have a cell in a column, every
// cell of that column is padded with blanks to the width of its widest cell plus the padding; the
// tab itself is dropped. A line without a tab ends the run and lets everything before it out.
// Widths count characters (UTF-8 code points), not bytes.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vg::cli {

class ColumnWriter {
 public:
  explicit ColumnWriter(std::ostream& out, size_t min_width = 1, size_t padding = 2);

  void Write(std::string_view text);
  // Writes what is still held back, including an unfinished last line.
  void Flush();

 private:
  struct Cell {
    std::string text;
    size_t width = 0;
  };
  using Line = std::vector<Cell>;

  // Ends the current cell; returns the number of cells in the current line.
  size_t TerminateCell();
  void FlushLines();
  void Format(size_t line0, size_t line1);
  void WriteLines(size_t line0, size_t line1);

  std::ostream& out_;
  size_t min_width_;
  size_t padding_;
  std::vector<Line> lines_;
  std::string cell_;
  std::vector<size_t> widths_;  // widths of the columns left of the one being formatted
};

}  // namespace vg::cli
