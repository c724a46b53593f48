// Plain-text tables printed as aligned columns. Widths are display widths (colour sequences
// count nothing, wide East Asian characters two), so columns line up with colours on and off.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vg::kit::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // Queues a row, one text per column. A cell with line feeds spreads over as many printed
  // rows as it has lines; the other cells of those rows are empty.
  virtual void Add(std::vector<std::string> row) = 0;
  // The same; the texts are copied, so they need not outlive the call.
  virtual void Add(std::initializer_list<std::string_view> row) = 0;
  // Prints the header line (on the first call only) and the queued rows, then empties the
  // queue. Every cell ends with three blanks; all but the last column are padded to the widest
  // cell seen so far, and the first cell of a row is in the table-content header colour.
  // The table goes to the writer in one piece and is not flushed: a long listing reaches
  // the terminal in large blocks (the program's own messages flush it as they go).
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);
  void Add(std::vector<std::string> row) override;
  void Add(std::initializer_list<std::string_view> row) override;
  void Print() override;
  // Measures the queued rows and forgets them, printing nothing: every later Print pads its
  // columns to at least the widest cell measured. A table too long to hold at once is measured
  // piece by piece, then printed piece by piece.
  void Measure();

 private:
  // A queued cell: its bytes in text_, and its width once measured.
  struct Cell {
    std::size_t offset;
    std::size_t size;
    int width;
  };

  void AddRow(const std::string_view* row, std::size_t count);
  // Measures the queued cells of the padded columns and the headers.
  void MeasureQueued();
  void Forget();
  void AddCell(std::string_view text);
  std::string_view text(const Cell& cell) const { return std::string_view(text_).substr(cell.offset, cell.size); }

  std::ostream* writer_;
  std::vector<std::string> headers_;
  bool headerPrinted_ = false;
  std::vector<int> maxSizes_;
  std::string text_;                   // the bytes of the queued cells, one after another
  std::vector<Cell> cells_;            // the queued cells, row after row
  std::vector<std::size_t> row_ends_;  // for each queued row, the index in cells_ past its last cell
};

// A table that prints to `writer`, which must outlive it.
std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace vg::kit::terminal
