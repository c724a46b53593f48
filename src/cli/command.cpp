/*
 * Splits a flag's comma-separated name text into single names and matches words against flags and
 * commands by exact, case-sensitive comparison.
 */
#include "cli/command.hpp"

#include <algorithm>

namespace vg::cli {

std::vector<std::string> Flag::Names() const {
  std::vector<std::string> names;
  std::string_view rest = Name;
  while (true) {
    auto comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    auto first = part.find_first_not_of(' ');
    auto last = part.find_last_not_of(' ');
    // A blank part still yields an entry, so "a,,b" gives "a", "" and "b". The npos test is needed
    // because substr throws when its start lies past the end.
    names.emplace_back(first == std::string_view::npos ? std::string_view() : part.substr(first, last - first + 1));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

bool Flag::HasName(std::string_view name) const {
  auto names = Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool Command::HasName(std::string_view name) const {
  return Name == name || std::find(Aliases.begin(), Aliases.end(), name) != Aliases.end();
}

Flag HelpFlag() { return Flag{FlagKind::Bool, "help, h", "show help"}; }

Flag VersionFlag() { return Flag{FlagKind::Bool, "version, v", "print the version"}; }

}  // namespace vg::cli
