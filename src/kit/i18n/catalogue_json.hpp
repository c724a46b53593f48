// The one reader of a message catalogue's JSON form. The build reads every shipped catalogue with
// it into a ready table (kit/i18n/embedded_file), so a run never parses one; the store reads a
// catalogue handed to it as text (TranslationStore::AddCatalogue) with it too.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.hpp"

namespace vg::kit::i18n {

using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

// The {id, translation} pairs of a JSON array of objects, in file order (a missing "translation"
// reads as ""). `file_name` names the catalogue in the errors: the parser's own text, or
// "catalogue "<name>": ..." for a document of another shape.
util::Result<CatalogueEntries> ParseCatalogue(std::string_view file_name, std::string_view json);

}  // namespace vg::kit::i18n
