// Files compiled into the executable, gzip-compressed, by the build's embedding step.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vg::kit::i18n {

struct EmbeddedFile {
  std::string_view name;  // path name with "/" separators, e.g. "i18n/resources/de_DE.all.json"
  const unsigned char* data;
  std::size_t size;
};

// The kit's catalogues, defined by the generated source.
std::span<const EmbeddedFile> KitEmbeddedFiles();

}  // namespace vg::kit::i18n
