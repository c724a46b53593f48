/*
 * Normalises header names and values and gives access to the field map. Each read and write passes
 * its key through CanonicalHeaderKey first, so callers need not agree on a spelling. Values are
 * stored as given; trimming is a separate helper that the caller applies.
 */
#include "kit/rest/header.hpp"

#include <algorithm>

namespace vg::kit::rest {
namespace {

// Explicit ASCII ranges keep the locale out of the decision; blanks, colons and bytes from 0x80 up
// fail.
bool IsTokenByte(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string TrimFieldValue(std::string_view value) {
  const auto begin = value.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  const auto end = value.find_last_not_of(" \t\r\n");
  // For " a b\r\n", begin is 1 and end is 3, so three characters remain and the inner blank
  // survives.
  return std::string(value.substr(begin, end - begin + 1));
}

bool IsToken(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return IsTokenByte(static_cast<unsigned char>(c)); });
}

std::string CanonicalHeaderKey(std::string_view key) {
  if (!IsToken(key)) return std::string(key);
  std::string out(key);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    // A hyphen makes the next letter upper case: x-REQUEST-id becomes X-Request-Id.
    upper = c == '-';
  }
  return out;
}

void Header::Add(std::string_view key, std::string value) {
  fields_[CanonicalHeaderKey(key)].push_back(std::move(value));
}

void Header::Set(std::string_view key, std::string value) { fields_[CanonicalHeaderKey(key)] = {std::move(value)}; }

std::string Header::Get(std::string_view key) const {
  const auto& values = Values(key);
  return values.empty() ? std::string() : values.front();
}

const std::vector<std::string>& Header::Values(std::string_view key) const {
  // Static, so the returned reference stays valid after the call when the field is missing.
  static const std::vector<std::string> kNone;
  const auto it = fields_.find(CanonicalHeaderKey(key));
  return it == fields_.end() ? kNone : it->second;
}

bool Header::Has(std::string_view key) const { return fields_.count(CanonicalHeaderKey(key)) > 0; }

void Header::Del(std::string_view key) { fields_.erase(CanonicalHeaderKey(key)); }

}  // namespace vg::kit::rest
