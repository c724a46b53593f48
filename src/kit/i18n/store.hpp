// The process's one translation store, shared by the plug-in's and the kit's catalogues: per
// locale, the text of every message id loaded for it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kit/i18n/embedded_file.hpp"
#include "kit/i18n/translate.hpp"
#include "util/result.hpp"

namespace vg::kit::i18n {

class TranslationStore {
 public:
  // Adds the entries of one catalogue file (a JSON array of {"id", "translation"} objects) under
  // the locale its file name carries (the base name up to the first dot, de_DE.all.json -> de-de).
  // A text already held for an id gives way to the new one unless the new one is empty. `path`
  // is remembered so that IsLoaded can answer for it.
  util::Error AddCatalogue(std::string_view path, std::string_view json);
  // The same for a catalogue made ready at build time; its texts are read in place, so `table`
  // must outlive the store (the embedded ones live as long as the program).
  util::Error AddTable(std::string_view path, const CatalogueTable& table);

  bool IsLoaded(std::string_view path) const;
  std::set<std::string, std::less<>> LoadedPaths() const;

  // The text of `id` for `locale` with its placeholders filled from `data`. The locale's own map
  // is used, or when there is none the first map of a more specific locale of it (de -> de-de).
  // An id without a text is rendered itself; a rendering failure gives the failure's text; an
  // empty result gives the id.
  std::string Translate(std::string_view locale, std::string_view id, const TemplateData& data) const;

  void Clear();

 private:
  // One loaded catalogue: a ready table, or the non-empty texts read from JSON.
  struct Layer {
    CatalogueTable table;
    std::map<std::string, std::string, std::less<>> texts;
  };
  // A locale's catalogues in the order loaded; a text is looked up from the newest back, which
  // keeps "the later non-empty text wins" without merging them.
  using Layers = std::vector<Layer>;
  const Layers* LayersFor(std::string_view locale) const;
  static std::optional<std::string_view> Lookup(const Layers& layers, std::string_view id);
  util::Error AddLayer(std::string_view path, Layer layer);

  mutable std::shared_mutex mutex_;
  std::map<std::string, Layers, std::less<>> locales_;
  std::set<std::string, std::less<>> loaded_;
};

// The process's store.
TranslationStore& Store();

// The translation function of `locale`: it reads the store on every call, so texts loaded later
// for that locale (the kit's and the plug-in's catalogues share one id) are seen.
TranslateFunc TranslationFunc(std::string locale);

}  // namespace vg::kit::i18n
