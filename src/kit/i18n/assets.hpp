// Lookup of embedded files by path name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/i18n/embedded_file.hpp"
#include "util/result.hpp"

namespace vg::kit::i18n {

// The asked name is not among the embedded files.
class AssetNotFoundError : public util::ErrorDetail {
 public:
  explicit AssetNotFoundError(std::string name) : name_(std::move(name)) {}
  std::string text() const override { return "Asset " + name_ + " not found"; }

 private:
  std::string name_;
};

// The decompressed bytes of the file `name` of `files` (backslashes read as slashes, then an
// exact match). Errors: AssetNotFoundError, or "Asset <name> can't read by error: Read
// "<path>": <cause>" when the stored bytes do not decompress.
util::Result<std::string> LookupAsset(std::span<const EmbeddedFile> files, std::string_view name);

// The ready table of the file `name` of `files` (looked up as above), or AssetNotFoundError.
util::Result<const CatalogueTable*> LookupTable(std::span<const EmbeddedFile> files, std::string_view name);

// The kit's embedded catalogues.
util::Result<std::string> Asset(std::string_view name);
util::Result<const CatalogueTable*> AssetTable(std::string_view name);
std::vector<std::string> AssetNames();

}  // namespace vg::kit::i18n
