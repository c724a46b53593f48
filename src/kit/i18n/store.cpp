/*
 * Holds translated texts as a stack of catalogues per locale and answers a message id from the
 * newest catalogue that has it. Both ways of adding end in AddLayer, which derives the locale from
 * the file name and appends under the exclusive lock. Translate finds the text under the shared
 * lock and fills its placeholders after releasing it. Functions made by TranslationFunc hold just
 * a locale name and go through the one process-wide store.
 */
#include "kit/i18n/store.hpp"

#include <mutex>

#include "kit/i18n/catalogue_json.hpp"
#include "kit/i18n/locale_names.hpp"
#include "util/json_writer.hpp"

namespace vg::kit::i18n {
namespace {

std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

util::Result<std::string> LocaleOfFile(std::string_view path) {
  const auto file = BaseName(path);
  // A name without a dot gives npos, so substr keeps the whole name: de_DE.all.json and plain
  // de_DE both offer de_DE to the parser.
  const auto tags = ParseLanguageTags(file.substr(0, file.find('.')));
  if (tags.empty()) return util::Error::Text("no language found in " + util::JsonQuote(file));
  if (tags.size() > 1) {
    std::string list;
    for (const auto& t : tags) list += (list.empty() ? "[" : " ") + t;
    return util::Error::Text("multiple languages found in filename " + util::JsonQuote(file) + ": " + list +
                             "]; expected one");
  }
  return tags.front();
}

}  // namespace

util::Error TranslationStore::AddCatalogue(std::string_view path, std::string_view json) {
  // Checked before parsing so that a bad file name is reported ahead of any JSON error; AddLayer
  // works the locale out again.
  if (auto locale = LocaleOfFile(path); !locale) return locale.error();
  auto entries = ParseCatalogue(BaseName(path), json);
  if (!entries) return entries.error();
  Layer layer;
  for (auto& [id, text] : *entries) {
    // An empty text must not enter the layer: Lookup stops at the first hit, so it would hide an
    // older catalogue's text.
    if (!text.empty()) layer.texts.insert_or_assign(std::move(id), std::move(text));
  }
  return AddLayer(path, std::move(layer));
}

util::Error TranslationStore::AddTable(std::string_view path, const CatalogueTable& table) {
  Layer layer;
  layer.table = table;
  return AddLayer(path, std::move(layer));
}

util::Error TranslationStore::AddLayer(std::string_view path, Layer layer) {
  auto locale = LocaleOfFile(path);
  if (!locale) return locale.error();
  std::unique_lock lock(mutex_);
  locales_[*locale].push_back(std::move(layer));
  loaded_.emplace(path);
  return {};
}

bool TranslationStore::IsLoaded(std::string_view path) const {
  std::shared_lock lock(mutex_);
  return loaded_.find(path) != loaded_.end();
}

std::set<std::string, std::less<>> TranslationStore::LoadedPaths() const {
  std::shared_lock lock(mutex_);
  return loaded_;
}

const TranslationStore::Layers* TranslationStore::LayersFor(std::string_view locale) const {
  const auto key = normalizeLocale(locale);
  if (const auto exact = locales_.find(key); exact != locales_.end()) return &exact->second;
  // The dash keeps de from matching a longer language code. Among the sorted keys, lower_bound of
  // de- lands on de-de when that is the first such key; the starts_with test rejects a landing on,
  // say, fr-fr.
  const auto prefix = key + "-";
  const auto first = locales_.lower_bound(prefix);
  return first != locales_.end() && first->first.starts_with(prefix) ? &first->second : nullptr;
}

std::optional<std::string_view> TranslationStore::Lookup(const Layers& layers, std::string_view id) {
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if (!layer->table.empty()) {
      if (auto text = layer->table.Find(id)) return text;
    } else if (const auto it = layer->texts.find(id); it != layer->texts.end()) {
      return it->second;
    }
  }
  return std::nullopt;
}

std::string TranslationStore::Translate(std::string_view locale, std::string_view id, const TemplateData& data) const {
  std::string text;
  {
    std::shared_lock lock(mutex_);
    const auto* layers = LayersFor(locale);
    const auto found = layers ? Lookup(*layers, id) : std::nullopt;
    // Copied while the lock is held, since the found view may point into a layer that Clear
    // destroys.
    text = found ? std::string(*found) : std::string(id);
  }
  if (text.find("{{") != std::string::npos) {
    auto rendered = util::RenderTemplate(id, text, data);
    text = rendered ? std::move(*rendered) : rendered.error().text();
  }
  return text.empty() ? std::string(id) : text;
}

void TranslationStore::Clear() {
  std::unique_lock lock(mutex_);
  locales_.clear();
  loaded_.clear();
}

TranslationStore& Store() {
  static TranslationStore store;
  return store;
}

TranslateFunc TranslationFunc(std::string locale) {
  return [locale = std::move(locale)](std::string_view id, const TemplateData& data) {
    return Store().Translate(locale, id, data);
  };
}

}  // namespace vg::kit::i18n
