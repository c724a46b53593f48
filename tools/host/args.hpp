// Flags of the host's own commands: "--name VALUE", "--name=VALUE", "-n VALUE", booleans.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace vg::tools::host {

struct FlagSpec {
  std::vector<std::string> names;  // "--endpoint", "-a"; the first is the key
  bool takes_value = true;
};

struct ParsedArgs {
  std::map<std::string, std::string> values;  // by the first name; booleans hold "true"
  std::vector<std::string> positional;

  std::optional<std::string> Get(const std::string& key) const;
  bool Has(const std::string& key) const { return values.count(key) > 0; }
};

util::Result<ParsedArgs> ParseArgs(const std::vector<std::string>& words, const std::vector<FlagSpec>& flag_defs);

}  // namespace vg::tools::host
