/*
 * Parses the whole text with the general JSON parser, then checks and copies the elements one by
 * one; the first bad element fails the whole catalogue. Repeated ids stay as separate entries.
 */
#include "kit/i18n/catalogue_json.hpp"

#include "util/json_parse.hpp"
#include "util/json_writer.hpp"

namespace vg::kit::i18n {

util::Result<CatalogueEntries> ParseCatalogue(std::string_view file_name, std::string_view json) {
  auto parsed = util::ParseJson(json);
  if (!parsed) return parsed.error();
  const auto& doc = *parsed;
  const auto bad = [&](const std::string& what) {
    return util::Error::Text("catalogue " + util::JsonQuote(file_name) + ": " + what);
  };
  if (!doc.is_array()) return bad("not a JSON array");
  CatalogueEntries entries;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const auto id = e.is_object() ? e.find("id") : e.end();
    const auto text = e.is_object() ? e.find("translation") : e.end();
    // The order of these tests matters: id is dereferenced only once the element is known to be an
    // object that has one. A missing translation passes, but a null one does not.
    if (!e.is_object() || id == e.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
        (text != e.end() && !text->is_string())) {
      return bad("element " + std::to_string(i) + " needs a non-empty string \"id\" and a string \"translation\"");
    }
    entries.emplace_back(id->get<std::string>(), text == e.end() ? std::string() : text->get<std::string>());
  }
  return entries;
}

}  // namespace vg::kit::i18n
