/*
 * Renders a text by copying it from left to right and swapping each {{.Name}} for a value looked
 * up in a map. The position moves through the source text only, so braces inside an inserted value
 * are not rendered again. The first bad action ends the render with an error that carries the line
 * of its opening braces.
 */
#include "util/template.hpp"

#include <algorithm>
#include <cctype>

namespace vg::util {
namespace {

constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Bytes from 0x80 up count as letters, so UTF-8 names pass. The casts matter because std::isalnum
// is undefined for negative values.
bool IsIdentifier(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  });
}

Error Failure(std::string_view name, std::string_view text, std::size_t at, std::string_view what) {
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  return Error::Text("template: " + std::string(name) + ":" + std::to_string(line) + ": " + std::string(what));
}

}  // namespace

Result<std::string> RenderTemplate(std::string_view name, std::string_view text, const TemplateData& data) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto open = text.find(kOpen, pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const auto close = text.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) return Failure(name, text, open, "unclosed action");
    // For "{{.A}}" open is 0 and close is 4, so substr(2, 2) gives ".A".
    const auto action = Trim(text.substr(open + kOpen.size(), close - open - kOpen.size()));
    if (action.size() < 2 || action.front() != '.' || !IsIdentifier(action.substr(1))) {
      return Failure(name, text, open, "unsupported action \"" + std::string(action) + "\"");
    }
    const auto it = data.find(action.substr(1));
    out.append(it == data.end() ? kNoValue : std::string_view(it->second));
    pos = close + kClose.size();
  }
  return out;
}

}  // namespace vg::util
