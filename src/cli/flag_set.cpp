/*
 * Turns a command's words into flag values and leftover arguments. The constructor makes one slot
 * per declared flag, Parse drives ParseOne over the words until it reports the end or an error,
 * and the lookups then read the slots. A slot belongs to a flag rather than to a name, so a value
 * given as -f is also found under "force".
 */
#include "cli/flag_set.hpp"

#include <algorithm>
#include <utility>

#include "util/format.hpp"

namespace vg::cli {
namespace {

util::Error Fail(std::string message) { return util::Error::Make<FlagError>(std::move(message)); }

}  // namespace

std::optional<bool> ParseBool(std::string_view text) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  if (std::find(std::begin(kTrue), std::end(kTrue), text) != std::end(kTrue)) return true;
  if (std::find(std::begin(kFalse), std::end(kFalse), text) != std::end(kFalse)) return false;
  return std::nullopt;
}

FlagSet::FlagSet(std::vector<Flag> flags) {
  for (auto& flag : flags) {
    Slot slot;
    // The names are taken before the flag is moved from, while its Name text is still intact.
    slot.names = flag.Names();
    slot.flag = std::move(flag);
    slots_.push_back(std::move(slot));
  }
}

const FlagSet::Slot* FlagSet::Find(std::string_view name) const {
  for (const auto& slot : slots_) {
    if (std::find(slot.names.begin(), slot.names.end(), name) != slot.names.end()) return &slot;
  }
  return nullptr;
}

// as_const selects the const overload; without it this function would call itself without end.
FlagSet::Slot* FlagSet::Find(std::string_view name) { return const_cast<Slot*>(std::as_const(*this).Find(name)); }

// After an error, flags read before the bad word stay set and args_ keeps its former content.
util::Error FlagSet::Parse(std::vector<std::string> words) {
  size_t pos = 0;
  bool done = false;
  while (!done) {
    if (auto err = ParseOne(words, pos, done)) return err;
  }
  args_.assign(words.begin() + static_cast<std::ptrdiff_t>(pos), words.end());
  return {};
}

util::Error FlagSet::ParseOne(std::vector<std::string>& words, size_t& pos, bool& done) {
  if (pos >= words.size()) {
    done = true;
    return {};
  }
  const std::string& word = words[pos];
  // An empty word or a lone "-" counts as positional and stays in the arguments.
  if (word.size() < 2 || word[0] != '-') {
    done = true;
    return {};
  }
  size_t hyphens = word[1] == '-' ? 2 : 1;
  if (word == "--") {
    ++pos;
    done = true;
    return {};
  }
  std::string name = word.substr(hyphens);
  if (name.empty() || name[0] == '-' || name[0] == '=') return Fail("bad flag syntax: " + word);
  ++pos;

  std::optional<std::string> value;
  // The first "=" splits, so "output=a=b" gives the value "a=b". "output=" gives an empty value,
  // which still counts as given.
  if (auto eq = name.find('=', 1); eq != std::string::npos) {
    value = name.substr(eq + 1);
    name.resize(eq);
  }

  Slot* slot = Find(name);
  if (!slot) {
    if (name == "help" || name == "h") return Fail(std::string(kHelpRequested));
    return Fail("flag provided but not defined: -" + name);
  }
  if (slot->flag.Kind == FlagKind::Bool) {
    if (value && !ParseBool(*value)) {
      return Fail("invalid boolean value " + util::Quote(*value) + " for -" + name + ": parse error");
    }
    slot->value = value ? (*ParseBool(*value) ? "true" : "false") : "true";
  } else {
    // The next word is taken even when it starts with a hyphen: "-o -x" stores "-x".
    if (!value && pos < words.size()) value = words[pos++];
    if (!value) return Fail("flag needs an argument: -" + name);
    slot->value = *value;
  }
  slot->set = true;
  return {};
}

bool FlagSet::IsSet(std::string_view name) const {
  const Slot* slot = Find(name);
  return slot && slot->set;
}

std::string FlagSet::String(std::string_view name) const {
  const Slot* slot = Find(name);
  if (!slot) return {};
  if (slot->flag.Kind == FlagKind::Bool && !slot->set) return "false";
  return slot->value;
}

// A value flag works here too: its text "1" reads as true, and text ParseBool rejects reads as
// false.
bool FlagSet::Bool(std::string_view name) const {
  const Slot* slot = Find(name);
  return slot && slot->set && ParseBool(slot->value).value_or(false);
}

}  // namespace vg::cli
