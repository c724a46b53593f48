// Files compiled into the executable, gzip-compressed, by the build's embedding step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vg::kit::i18n {

// A catalogue made ready at build time, so that start-up neither inflates nor parses it: each id
// once with the text the store would keep for it (the last non-empty one; ids with none left
// out), sorted by id. Ids and texts lie in one block of bytes and are found through offsets, so
// the table needs no relocation when the program is loaded.
struct CatalogueTable {
  const char* bytes = nullptr;
  const std::uint32_t* entries = nullptr;  // per entry: id offset, id length, text offset, text length
  std::size_t count = 0;

  bool empty() const { return entries == nullptr; }
  std::string_view Id(std::size_t i) const { return {bytes + entries[4 * i], entries[4 * i + 1]}; }
  std::string_view Text(std::size_t i) const { return {bytes + entries[4 * i + 2], entries[4 * i + 3]}; }
  std::optional<std::string_view> Find(std::string_view id) const;
};

struct EmbeddedFile {
  std::string_view name;  // path name with "/" separators, e.g. "i18n/resources/de_DE.all.json"
  const unsigned char* data;
  std::size_t size;
  // What a run reads; the build fails for a file that has none.
  CatalogueTable table{};
};

// The kit's catalogues, defined by the generated source.
std::span<const EmbeddedFile> KitEmbeddedFiles();

}  // namespace vg::kit::i18n
