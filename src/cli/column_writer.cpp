#include "cli/column_writer.hpp"

#include <algorithm>

namespace vg::cli {
namespace {

size_t CharCount(std::string_view text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

ColumnWriter::ColumnWriter(std::ostream& out, size_t min_width, size_t padding)
    : out_(out), min_width_(min_width), padding_(padding), lines_(1) {}

void ColumnWriter::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\t' || c == '\v') {
      TerminateCell();
    } else if (c == '\n') {
      size_t cells = TerminateCell();
      lines_.emplace_back();
      // A line of one cell has no say in any column, so nothing before it can change any more.
      if (cells == 1) FlushLines();
    } else {
      cell_ += c;
    }
  }
}

void ColumnWriter::Flush() {
  if (!cell_.empty()) TerminateCell();
  FlushLines();
}

size_t ColumnWriter::TerminateCell() {
  size_t width = CharCount(cell_);
  lines_.back().push_back({std::move(cell_), width});
  cell_.clear();
  return lines_.back().size();
}

void ColumnWriter::FlushLines() {
  Format(0, lines_.size());
  lines_.assign(1, Line{});
}

// Finds the blocks of consecutive lines that have a cell in the next column, fixes that column's
// width per block, and recurses for the columns further right.
void ColumnWriter::Format(size_t line0, size_t line1) {
  size_t column = widths_.size();
  auto has_cell = [&](size_t line) { return column + 1 < lines_[line].size(); };
  for (size_t line = line0; line < line1; ++line) {
    if (!has_cell(line)) continue;
    WriteLines(line0, line);
    line0 = line;
    size_t width = min_width_;
    for (; line < line1 && has_cell(line); ++line) width = std::max(width, lines_[line][column].width + padding_);
    widths_.push_back(width);
    Format(line0, line);
    widths_.pop_back();
    line0 = line;
  }
  WriteLines(line0, line1);
}

void ColumnWriter::WriteLines(size_t line0, size_t line1) {
  for (size_t i = line0; i < line1; ++i) {
    const Line& line = lines_[i];
    for (size_t j = 0; j < line.size(); ++j) {
      out_ << line[j].text;
      if (j < widths_.size()) out_ << std::string(widths_[j] - line[j].width, ' ');
    }
    // The last held line is unfinished: it has no line feed yet.
    if (i + 1 < lines_.size()) out_ << '\n';
  }
}

}  // namespace vg::cli
