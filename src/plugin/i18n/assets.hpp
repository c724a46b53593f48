// The plug-in's embedded catalogues.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kit/i18n/embedded_file.hpp"
#include "util/result.hpp"

namespace vg::plugin::i18n {

// Defined by the generated source.
std::span<const kit::i18n::EmbeddedFile> PluginEmbeddedFiles();

// The decompressed bytes of an embedded plug-in file ("plugin/i18n/resources/de_DE.all.json"),
// as written: the documentation address is still its token there.
util::Result<std::string> Asset(std::string_view name);
// Its ready table (the documentation address filled in by the build), or
// kit::i18n::AssetNotFoundError.
util::Result<const kit::i18n::CatalogueTable*> AssetTable(std::string_view name);

}  // namespace vg::plugin::i18n
