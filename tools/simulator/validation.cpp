/*
 * Checks the form of names, identifiers, version dates and network CRNs by looking at the text
 * alone, without any lookup. The character helpers accept ASCII only, whatever the locale, and
 * ParseNetworkCrn also returns the pieces it found.
 */
#include "simulator/validation.hpp"

#include <vector>

namespace vg::tools::simulator {
namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }

// Runs one step past the end so that the last piece is added too. Empty pieces are kept: "a::b"
// gives three. The views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 63 || !IsAlpha(name.front()) || !IsAlnum(name.back())) return false;
  for (char c : name) {
    if (!IsAlnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

bool ValidAccountId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    if (!IsAlnum(c) && c != '-' && c != '_') return false;
  }
  return true;
}

bool ValidResourceGroupId(std::string_view id) {
  if (id.size() != 32) return false;
  for (char c : id) {
    if (!IsDigit(c) && !(c >= 'a' && c <= 'f')) return false;
  }
  return true;
}

bool ValidVersion(std::string_view v) {
  // The length test comes first, which keeps the fixed indexes here and below within the view.
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!IsDigit(v[i])) return false;
  }
  const int month = (v[5] - '0') * 10 + (v[6] - '0');
  const int day = (v[8] - '0') * 10 + (v[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::optional<NetworkCrn> ParseNetworkCrn(std::string_view crn) {
  const auto parts = Split(crn, ':');
  // The empty field between the account and "vpc" counts as a part.
  // "crn:v1:c:t:s:us-south:a/acc::vpc:id1" splits into ten, with the region at 5, "a/acc" at 6 and
  // the ID at 9. A colon inside the ID would make eleven and be refused.
  if (parts.size() != 10 || parts[0] != "crn" || parts[1] != "v1" || parts[8] != "vpc") return std::nullopt;
  // Three characters at least, so something follows the "a/" that is cut off below.
  if (parts[6].size() < 3 || parts[6].substr(0, 2) != "a/") return std::nullopt;
  NetworkCrn out{std::string(parts[5]), std::string(parts[6].substr(2)), std::string(parts[9])};
  if (!ValidAccountId(out.account) || out.id.empty() || out.region.empty()) return std::nullopt;
  return out;
}

}  // namespace vg::tools::simulator
