#include "kit/terminal/table.hpp"

#include <algorithm>

#include "kit/terminal/colors.hpp"
#include "util/display_width.hpp"

namespace vg::kit::terminal {
namespace {

int CellWidth(const std::string& value) {
  // Printable ASCII, by far the usual cell, takes one column a byte and holds no colour.
  if (std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F; })) {
    return static_cast<int>(value.size());
  }
  return util::DisplayWidth(Decolorize(value));
}

std::vector<std::string> SplitLines(const std::string& cell) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = cell.find('\n', start);
    lines.push_back(cell.substr(start, nl - start));
    if (nl == std::string::npos) return lines;
    start = nl + 1;
  }
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(&writer), headers_(std::move(headers)), maxSizes_(headers_.size(), 0) {}

void PrintableTable::Add(std::vector<std::string> row) {
  const auto multiLine = [](const std::string& cell) { return cell.find('\n') != std::string::npos; };
  if (!row.empty() && std::none_of(row.begin(), row.end(), multiLine)) {
    rows_.push_back(std::move(row));
    return;
  }
  std::vector<std::vector<std::string>> cells;
  std::size_t height = 0;
  for (const auto& cell : row) {
    cells.push_back(SplitLines(cell));
    height = std::max(height, cells.back().size());
  }
  for (std::size_t i = 0; i < height; ++i) {
    std::vector<std::string> line;
    line.reserve(cells.size());
    for (const auto& c : cells) line.push_back(i < c.size() ? c[i] : std::string());
    rows_.push_back(std::move(line));
  }
}

void PrintableTable::measure(const std::vector<std::string>& row) {
  // A row wider than the headers is outside the contract; its extra cells are printed
  // unpadded rather than measured.
  const std::size_t n = std::min(row.size(), maxSizes_.size());
  for (std::size_t c = 0; c < n; ++c) maxSizes_[c] = std::max(maxSizes_[c], CellWidth(row[c]));
}

void PrintableTable::appendCell(std::string& line, std::size_t column, const std::string& value) const {
  line += value;
  if (column + 1 < headers_.size()) {
    const int padding = maxSizes_[column] - CellWidth(value);
    if (padding > 0) line.append(static_cast<std::size_t>(padding), ' ');
  }
  line += "   ";
}

void PrintableTable::printRow(const std::vector<std::string>& row) {
  std::string line;
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c == 0) {
      appendCell(line, c, TableContentHeaderColor(row[c]));
    } else {
      appendCell(line, c, row[c]);
    }
  }
  line += '\n';
  writer_->write(line.data(), static_cast<std::streamsize>(line.size()));
}

void PrintableTable::Print() {
  for (const auto& row : rows_) measure(row);
  measure(headers_);

  if (!headerPrinted_) {
    std::string line;
    for (std::size_t c = 0; c < headers_.size(); ++c) appendCell(line, c, HeaderColor(headers_[c]));
    line += '\n';
    writer_->write(line.data(), static_cast<std::streamsize>(line.size()));
    headerPrinted_ = true;
  }
  for (const auto& row : rows_) printRow(row);
  rows_.clear();
  writer_->flush();
}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace vg::kit::terminal
