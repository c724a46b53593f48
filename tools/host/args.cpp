#include "host/args.hpp"

namespace vg::tools::host {

std::optional<std::string> ParsedArgs::Get(const std::string& key) const {
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

util::Result<ParsedArgs> ParseArgs(const std::vector<std::string>& words, const std::vector<FlagSpec>& specs) {
  ParsedArgs parsed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (word.size() < 2 || word[0] != '-') {
      parsed.positional.push_back(word);
      continue;
    }
    std::optional<std::string> value;
    if (const auto eq = word.find('='); eq != std::string::npos) {
      value = word.substr(eq + 1);
      word.resize(eq);
    }
    const FlagSpec* spec = nullptr;
    for (const auto& s : specs) {
      for (const auto& n : s.names) {
        if (n == word) spec = &s;
      }
    }
    if (!spec) return util::Error::Text("unknown flag " + word);
    if (spec->takes_value && !value) {
      if (i + 1 >= words.size()) return util::Error::Text("flag " + word + " needs a value");
      value = words[++i];
    }
    if (!spec->takes_value && value) return util::Error::Text("flag " + word + " takes no value");
    parsed.values[spec->names.front()] = value.value_or("true");
  }
  return parsed;
}

}  // namespace vg::tools::host
