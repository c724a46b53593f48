/*
 * Finds embedded files by name and hands out either their inflated bytes or their ready table.
 * Both lookups turn the name into slash form and search the list from the front; Asset and
 * AssetTable merely bind them to the kit's own files. LookupAsset inflates again on every call,
 * whereas LookupTable decompresses nothing.
 */
#include "kit/i18n/assets.hpp"

#include <algorithm>

#include "util/gzip.hpp"
#include "util/json_writer.hpp"

namespace vg::kit::i18n {

namespace {

std::string SlashPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

const EmbeddedFile* Find(std::span<const EmbeddedFile> files, std::string_view path) {
  const auto it = std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& f) { return f.name == path; });
  return it == files.end() ? nullptr : &*it;
}

}  // namespace

util::Result<std::string> LookupAsset(std::span<const EmbeddedFile> files, std::string_view name) {
  const auto path = SlashPath(name);
  const auto* it = Find(files, path);
  // The error carries the name as the caller spelled it, not the slash form that was searched for.
  if (!it) return util::Error::Make<AssetNotFoundError>(std::string(name));
  auto bytes = util::Gunzip({it->data, it->size});
  if (!bytes) {
    return util::Error::Text("Asset " + std::string(name) + " can't read by error: Read " + util::JsonQuote(path) +
                             ": " + bytes.error().text());
  }
  return bytes;
}

util::Result<const CatalogueTable*> LookupTable(std::span<const EmbeddedFile> files, std::string_view name) {
  const auto* file = Find(files, SlashPath(name));
  if (!file) return util::Error::Make<AssetNotFoundError>(std::string(name));
  // Points into the caller's array, so it is valid only as long as that array; whether the table
  // is empty is not checked.
  return &file->table;
}

util::Result<std::string> Asset(std::string_view name) { return LookupAsset(KitEmbeddedFiles(), name); }
util::Result<const CatalogueTable*> AssetTable(std::string_view name) { return LookupTable(KitEmbeddedFiles(), name); }

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& f : KitEmbeddedFiles()) names.emplace_back(f.name);
  return names;
}

}  // namespace vg::kit::i18n
