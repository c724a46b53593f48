// The flag library: reads a command's flags from the front of its words and stops at the first
// word that is not a flag. Its error texts are what the user reads after "Incorrect Usage".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.hpp"
#include "util/result.hpp"

namespace vg::cli {

// A word the flag library cannot accept; the text is the whole message.
class FlagError : public util::ErrorDetail {
 public:
  explicit FlagError(std::string message) : message_(std::move(message)) {}
  std::string text() const override { return message_; }

 private:
  std::string message_;
};

// The answer to -h or --help where no help switch is declared.
inline constexpr std::string_view kHelpRequested = "flag: help requested";

// The boolean texts a flag accepts after "=": 1 t T TRUE true True, 0 f F FALSE false False.
std::optional<bool> ParseBool(std::string_view text);

class FlagSet {
 public:
  explicit FlagSet(std::vector<Flag> flags = {});

  // Reads flags from the front of `words`; "--" ends them and is dropped. On success the words
  // left over are Args().
  util::Error Parse(std::vector<std::string> words);

  const std::vector<std::string>& Args() const { return args_; }

  // Lookups by any of a flag's names; all names of one flag share its value, the last given wins.
  bool IsSet(std::string_view name) const;
  std::string String(std::string_view name) const;
  bool Bool(std::string_view name) const;

 private:
  struct Slot {
    Flag flag;
    std::vector<std::string> names;
    std::string value;
    bool set = false;
  };

  const Slot* Find(std::string_view name) const;
  Slot* Find(std::string_view name);
  util::Error ParseOne(std::vector<std::string>& words, size_t& pos, bool& done);

  std::vector<Slot> slots_;
  std::vector<std::string> args_;
};

}  // namespace vg::cli
