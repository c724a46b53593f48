/*
 * Puts declared flags ahead of the other words. ReorderArgs asks FlagNamedBy about each word
 * before "--", collects matches in one list and the remaining words in another, then joins them.
 */
#include "cli/reorder.hpp"

namespace vg::cli {

const Flag* FlagNamedBy(const std::vector<Flag>& flags, const std::string& word) {
  if (word.size() < 2 || word[0] != '-' || word == "--") return nullptr;
  std::string_view name = word;
  name.remove_prefix(word[1] == '-' ? 2 : 1);
  name = name.substr(0, name.find('='));
  if (name.empty()) return nullptr;
  for (const auto& flag : flags) {
    if (flag.HasName(name)) return &flag;
  }
  return nullptr;
}

std::vector<std::string> ReorderArgs(const std::vector<Flag>& flags, const std::vector<std::string>& words) {
  std::vector<std::string> front, rest;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    }
    const Flag* flag = FlagNamedBy(flags, word);
    if (!flag) {
      // Undeclared flags land here too, behind the declared ones.
      rest.push_back(word);
      continue;
    }
    front.push_back(word);
    bool takes_next = flag->Kind == FlagKind::Value && word.find('=') == std::string::npos;
    // The increment keeps the value from being examined as a word of its own. With a value flag
    // "o", "a -o b c" becomes "-o b a c".
    if (takes_next && i + 1 < words.size() && !words[i + 1].starts_with('-')) front.push_back(words[++i]);
  }
  front.insert(front.end(), rest.begin(), rest.end());
  return front;
}

}  // namespace vg::cli
