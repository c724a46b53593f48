// The one tokeniser of the quick JSON readers: records read straight from the service's pages
// (models/json_direct) and the host file (kit/configuration/host_file_scan). It takes only plain,
// well-formed input and gives up (false) on anything else; after that the position means
// nothing, and the reader leaves the input to the general parser, which decides and words the
// error. Every read skips the blanks before its token.
//
// Given up on: bytes that are not UTF-8, a control character in a string, a bad escape, an
// integer beyond 18 digits (always within 64 bits), an exponent anywhere, nesting deeper than
// the reader's limit. A lone surrogate escape reads as U+FFFD, as in the general parser's
// repaired text (util/json_text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vg::util {

class JsonScanner {
 public:
  struct Options {
    int max_depth = 64;          // arrays and objects open at once
    bool unicode_escapes = true;  // false gives up on every \u escape in strings
  };

  explicit JsonScanner(std::string_view text) : JsonScanner(text, Options{}) {}
  JsonScanner(std::string_view text, Options options) : s_(text), options_(options) {}

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }
  // Whether `c` comes next; nothing is taken.
  bool Next(char c) {
    SkipSpace();
    return At(c);
  }
  // Takes `c` when it comes next.
  bool Take(char c) {
    if (!Next(c)) return false;
    ++pos_;
    return true;
  }
  // Nothing but blanks is left.
  bool AtEnd() {
    SkipSpace();
    return pos_ == s_.size();
  }

  // An array or object opens (`c` is '[' or '{') within the depth limit; Close when it ends.
  bool Open(char c) {
    if (depth_ == options_.max_depth || !Take(c)) return false;
    ++depth_;
    return true;
  }
  void Close() { --depth_; }

  // Takes `word` (true, false, null) when it comes next.
  bool Literal(std::string_view word);
  bool Null() { return Next('n') && Literal("null"); }
  bool Bool(bool& out);
  // An integer: no fraction, no exponent, at most 18 digits; its sign and magnitude apart, for
  // the host file keeps one without a sign as unsigned.
  bool Integer(bool& negative, std::uint64_t& magnitude) { return Number(false, negative, magnitude); }
  bool Int(std::int64_t& out);
  // A string's text: a view of the input when it has no escapes, else decoded into `scratch`.
  bool Text(std::string_view& out, std::string& scratch);
  bool String(std::string& out);
  // A record member's name (plain ASCII, no escapes) and the colon after it.
  bool Key(std::string_view& out);
  // Any value, checked as strictly as the others and thrown away.
  bool Skip();

 private:
  bool At(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool Escape(std::string& out);
  // A number whose integer part has at most 18 digits; a fraction only where `fraction` allows it.
  bool Number(bool fraction, bool& negative, std::uint64_t& magnitude);

  std::string_view s_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  Options options_;
};

}  // namespace vg::util
