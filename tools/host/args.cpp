/*
 * Sorts command words into flag values and positional words, led by a table of the flags a command
 * accepts.
 */
#include "host/args.hpp"

namespace vg::tools::host {

std::optional<std::string> ParsedArgs::Get(const std::string& key) const {
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

util::Result<ParsedArgs> ParseArgs(const std::vector<std::string>& words, const std::vector<FlagSpec>& flag_defs) {
  ParsedArgs parsed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (word.size() < 2 || word[0] != '-') {
      parsed.positional.push_back(word);
      continue;
    }
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--a=b=c" gives "--a" the value "b=c".
    if (const auto eq = word.find('='); eq != std::string::npos) {
      value = word.substr(eq + 1);
      word.resize(eq);
    }
    const FlagSpec* def = nullptr;
    for (const auto& s : flag_defs) {
      for (const auto& n : s.names) {
        if (n == word) def = &s;
      }
    }
    if (!def) return util::Error::Text("unknown flag " + word);
    if (def->takes_value && !value) {
      if (i + 1 >= words.size()) return util::Error::Text("flag " + word + " needs a value");
      // The next word is taken as it stands, even with a leading dash; the increment keeps the
      // loop from reading it again.
      value = words[++i];
    }
    if (!def->takes_value && value) return util::Error::Text("flag " + word + " takes no value");
    // A repeated flag keeps its last value.
    parsed.values[def->names.front()] = value.value_or("true");
  }
  return parsed;
}

}  // namespace vg::tools::host
