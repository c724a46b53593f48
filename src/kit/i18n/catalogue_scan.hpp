// A quick reader for message catalogues in their usual shape: a JSON array of objects whose
// members are all texts. Start-up reads one or two catalogues on every run, and a general JSON
// parser costs more there than the rest of a short command together.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vg::kit::i18n {

using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

// The {id, translation} pairs in file order (a missing "translation" reads as ""; of repeated
// members the last counts). nullopt for anything else — another value type, a bad escape,
// invalid UTF-8, an element without a non-empty "id" — so that the full parser decides and
// words the error.
std::optional<CatalogueEntries> ScanCatalogue(std::string_view json);

}  // namespace vg::kit::i18n
