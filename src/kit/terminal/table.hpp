// Plain-text tables printed as aligned columns. Widths are display widths (colour sequences
// count nothing, wide East Asian characters two), so columns line up with colours on and off.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vg::kit::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // Queues a row, one text per column. A cell with line feeds spreads over as many printed
  // rows as it has lines; the other cells of those rows are empty.
  virtual void Add(std::vector<std::string> row) = 0;
  // Prints the header line (on the first call only) and the queued rows, then empties the
  // queue. Every cell ends with three blanks; all but the last column are padded to the widest
  // cell seen so far, and the first cell of a row is in the table-content header colour.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);
  void Add(std::vector<std::string> row) override;
  void Print() override;

 private:
  void measure(const std::vector<std::string>& row);
  // Appends the cell, padded to its column unless it is the last, and the gap after it.
  void appendCell(std::string& line, std::size_t column, const std::string& value) const;
  void printRow(const std::vector<std::string>& row);

  std::ostream* writer_;
  std::vector<std::string> headers_;
  bool headerPrinted_ = false;
  std::vector<int> maxSizes_;
  std::vector<std::vector<std::string>> rows_;
};

// A table that prints to `writer`, which must outlive it.
std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace vg::kit::terminal
