// The lexical part of the quick JSON readers (host file, catalogues): white space, single
// characters and strings in their plain forms. Each reader builds its own shapes on top and
// gives up on anything else, leaving the general parser to decide and word the error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vg::util {

class JsonScanner {
 public:
  // `unicode_escapes` false refuses every \u escape in strings.
  explicit JsonScanner(std::string_view text, bool unicode_escapes = true)
      : s_(text), unicode_escapes_(unicode_escapes) {}

  void SkipSpace();
  // Consumes `c` after optional white space.
  bool Take(char c);
  // Only white space is left.
  bool AtEnd();
  // A JSON string at the current position (after optional white space), appended to `out` in
  // UTF-8; false for invalid UTF-8, a control character, a bad escape or a lone surrogate.
  bool String(std::string& out);

 protected:
  bool At(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

  std::string_view s_;
  std::size_t pos_ = 0;

 private:
  bool Escape(std::string& out);
  bool unicode_escapes_;
};

}  // namespace vg::util
