/*
 * Reads a catalogue in one forward pass, without building a document tree. ScanCatalogue walks the
 * array and Entry each object, both advancing the same scanner; the first mismatch drops the
 * entries gathered so far.
 */
#include "kit/i18n/catalogue_scan.hpp"

#include "util/json_scan.hpp"

namespace vg::kit::i18n {
namespace {

// One {"id": ..., "translation": ..., other text members} object.
std::optional<std::pair<std::string, std::string>> Entry(util::JsonScanner& in) {
  if (!in.Take('{')) return std::nullopt;
  std::optional<std::string> id;
  std::string text;
  if (!in.Take('}')) {
    do {
      std::string key, value;
      // The value is read as text before the key is looked at, so a number under an unrelated key
      // also ends the scan.
      if (!in.String(key) || !in.Take(':') || !in.String(value)) return std::nullopt;
      if (key == "id") id = std::move(value);
      else if (key == "translation") text = std::move(value);
    } while (in.Take(','));
    if (!in.Take('}')) return std::nullopt;
  }
  // An empty object gets this far and is refused here.
  if (!id || id->empty()) return std::nullopt;
  return std::pair{std::move(*id), std::move(text)};
}

}  // namespace

std::optional<CatalogueEntries> ScanCatalogue(std::string_view json) {
  util::JsonScanner in(json);
  if (!in.Take('[')) return std::nullopt;
  CatalogueEntries entries;
  if (!in.Take(']')) {
    do {
      auto entry = Entry(in);
      if (!entry) return std::nullopt;
      entries.push_back(std::move(*entry));
    } while (in.Take(','));
    if (!in.Take(']')) return std::nullopt;
  }
  if (!in.AtEnd()) return std::nullopt;
  return entries;
}

}  // namespace vg::kit::i18n
