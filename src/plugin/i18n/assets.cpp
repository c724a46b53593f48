/*
 * Binds the kit's lookups to the plug-in's embedded files, so both functions search the same set
 * by name.
 */
#include "plugin/i18n/assets.hpp"

#include "kit/i18n/assets.hpp"

namespace vg::plugin::i18n {

util::Result<std::string> Asset(std::string_view name) { return kit::i18n::LookupAsset(PluginEmbeddedFiles(), name); }

util::Result<const kit::i18n::CatalogueTable*> AssetTable(std::string_view name) {
  return kit::i18n::LookupTable(PluginEmbeddedFiles(), name);
}

}  // namespace vg::plugin::i18n
