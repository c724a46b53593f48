#include "kit/terminal/table.hpp"

#include <algorithm>
#include <cstring>

#include "kit/terminal/colors.hpp"
#include "util/ascii_scan.hpp"
#include "util/display_width.hpp"

namespace vg::kit::terminal {
namespace {

int CellWidth(std::string_view value) {
  // Printable ASCII, by far the usual cell, takes one column a byte and holds no colour.
  if (util::IsPrintableAscii(value)) return static_cast<int>(value.size());
  return util::DisplayWidth(Decolorize(value));
}

constexpr std::string_view kGap = "   ";

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(&writer), headers_(std::move(headers)), maxSizes_(headers_.size(), 0) {
  // Room for a details table of a dozen rows at once: most tables are one, printed per item of
  // a listing, and growing step by step would cost more than the rest of the printing.
  text_.reserve(512);
  cells_.reserve(32);
  row_ends_.reserve(16);
}

void PrintableTable::Add(std::vector<std::string> row) {
  std::vector<std::string_view> views(row.begin(), row.end());
  AddRow(views.data(), views.size());
}

void PrintableTable::Add(std::initializer_list<std::string_view> row) { AddRow(row.begin(), row.size()); }

void PrintableTable::AddCell(std::string_view text) {
  cells_.push_back(Cell{text_.size(), text.size(), 0});
  text_.append(text);
}

void PrintableTable::AddRow(const std::string_view* row, std::size_t count) {
  const auto multi_line = [](std::string_view cell) { return cell.find('\n') != std::string_view::npos; };
  if (count > 0 && std::none_of(row, row + count, multi_line)) {
    for (std::size_t c = 0; c < count; ++c) AddCell(row[c]);
    row_ends_.push_back(cells_.size());
    return;
  }
  // One printed row per line of the tallest cell; a cell out of lines is empty.
  std::size_t height = 0;
  for (std::size_t c = 0; c < count; ++c) {
    height = std::max(height, static_cast<std::size_t>(std::count(row[c].begin(), row[c].end(), '\n')) + 1);
  }
  std::vector<std::string_view> rest(row, row + count);
  std::vector<bool> done(count, false);
  for (std::size_t line = 0; line < height; ++line) {
    for (std::size_t c = 0; c < count; ++c) {
      if (done[c]) {
        AddCell({});
        continue;
      }
      const std::size_t nl = rest[c].find('\n');
      AddCell(rest[c].substr(0, nl));
      if (nl == std::string_view::npos) {
        done[c] = true;
      } else {
        rest[c].remove_prefix(nl + 1);
      }
    }
    row_ends_.push_back(cells_.size());
  }
}

namespace {

// Output made in a buffer sized beforehand: a listing prints a table per item, and growing a
// string cell by cell cost more than everything else in printing one.
class LineWriter {
 public:
  explicit LineWriter(std::size_t bound) : buffer_(bound, ' '), at_(buffer_.data()) {}
  void Put(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void Put(char c) { *at_++ = c; }
  // The buffer is made of blanks, so padding only moves on.
  void Pad(int count) {
    if (count > 0) at_ += count;
  }
  std::string_view Written() const { return {buffer_.data(), static_cast<std::size_t>(at_ - buffer_.data())}; }

 private:
  std::string buffer_;
  char* at_;
};

}  // namespace

void PrintableTable::MeasureQueued() {
  // Only the padded columns, all but the last, need widths. A row wider than the headers is
  // outside the contract; its extra cells are printed unpadded rather than measured.
  const std::size_t padded = headers_.empty() ? 0 : headers_.size() - 1;
  std::size_t first = 0;
  for (const std::size_t end : row_ends_) {
    const std::size_t n = std::min(end - first, padded);
    for (std::size_t c = 0; c < n; ++c) {
      Cell& cell = cells_[first + c];
      cell.width = CellWidth(text(cell));
      maxSizes_[c] = std::max(maxSizes_[c], cell.width);
    }
    first = end;
  }
  for (std::size_t c = 0; c < padded; ++c) maxSizes_[c] = std::max(maxSizes_[c], CellWidth(headers_[c]));
}

void PrintableTable::Forget() {
  text_.clear();
  cells_.clear();
  row_ends_.clear();
}

void PrintableTable::Measure() {
  MeasureQueued();
  Forget();
}

void PrintableTable::Print() {
  MeasureQueued();
  const std::size_t padded = headers_.empty() ? 0 : headers_.size() - 1;

  // Colours add no width: the padding is the same with colours on and off.
  const std::string header_start = ColorStart(sgr::kHeader);
  const std::string first_cell_start = ColorStart(sgr::kTableContentHeader);
  const std::string_view color_end = ColorEnd();

  // No cell is wider than its bytes plus its column's width (padding only fills up to it).
  std::size_t widths = 1;  // and the line feed
  for (std::size_t c = 0; c < padded; ++c) widths += static_cast<std::size_t>(maxSizes_[c]);
  std::size_t bound = text_.size() + cells_.size() * kGap.size() +
                      row_ends_.size() * (widths + first_cell_start.size() + color_end.size());
  if (!headerPrinted_) {
    bound += widths + headers_.size() * (kGap.size() + header_start.size() + color_end.size());
    for (const auto& header : headers_) bound += header.size();
  }
  LineWriter out(bound);
  const auto cell = [&](std::size_t column, std::string_view value, std::string_view start, int width) {
    if (start.empty()) {
      out.Put(value);
    } else {
      out.Put(start);
      out.Put(value);
      out.Put(color_end);
    }
    if (column < padded) out.Pad(maxSizes_[column] - width);
    out.Put(kGap);
  };

  if (!headerPrinted_) {
    for (std::size_t c = 0; c < headers_.size(); ++c) {
      cell(c, headers_[c], header_start, c < padded ? CellWidth(headers_[c]) : 0);
    }
    out.Put('\n');
    headerPrinted_ = true;
  }
  std::size_t first = 0;
  for (const std::size_t end : row_ends_) {
    for (std::size_t k = first; k < end; ++k) {
      cell(k - first, text(cells_[k]), k == first ? std::string_view(first_cell_start) : std::string_view(),
           cells_[k].width);
    }
    out.Put('\n');
    first = end;
  }
  const std::string_view written = out.Written();
  writer_->write(written.data(), static_cast<std::streamsize>(written.size()));
  Forget();
}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace vg::kit::terminal
