#include "kit/i18n/assets.hpp"

#include <algorithm>

#include "util/gzip.hpp"
#include "util/json_writer.hpp"

namespace vg::kit::i18n {

util::Result<std::string> LookupAsset(std::span<const EmbeddedFile> files, std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  const auto it = std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& f) { return f.name == path; });
  if (it == files.end()) return util::Error::Make<AssetNotFoundError>(std::string(name));
  auto bytes = util::Gunzip({it->data, it->size});
  if (!bytes) {
    return util::Error::Text("Asset " + std::string(name) + " can't read by error: Read " + util::JsonQuote(path) +
                             ": " + bytes.error().text());
  }
  return bytes;
}

util::Result<std::string> Asset(std::string_view name) { return LookupAsset(KitEmbeddedFiles(), name); }

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& f : KitEmbeddedFiles()) names.emplace_back(f.name);
  return names;
}

}  // namespace vg::kit::i18n
