#include "util/ascii_scan.hpp"

#include <cstdint>
#include <cstring>

namespace vg::util {
namespace {

using Word = std::uint64_t;

constexpr Word kOnes = 0x0101010101010101ULL;
constexpr Word kHighs = 0x8080808080808080ULL;

Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Each test below is exact as a yes/no answer for the whole word (a borrow or carry can only
// start at a byte that already answers yes), which is all the callers use: on a yes they look
// at the word's bytes one by one.

// Some byte is below n (n <= 0x80).
Word AnyBelow(Word w, unsigned n) { return (w - kOnes * n) & ~w & kHighs; }
// Some byte is above n (n <= 0x7F).
Word AnyAbove(Word w, unsigned n) { return ((w + kOnes * (0x7F - n)) | w) & kHighs; }
// Some byte equals b.
Word AnyEqual(Word w, unsigned char b) { return AnyBelow(w ^ (kOnes * b), 1); }

constexpr bool IsPrintable(unsigned char c) { return c >= 0x20 && c < 0x7F; }
constexpr bool IsTerminalPlain(unsigned char c) { return IsPrintable(c) || c == '\t' || c == '\n'; }
constexpr bool IsPlainJson(unsigned char c) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

template <class Pred>
bool AllBytes(const char* p, std::size_t n, Pred pred) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!pred(static_cast<unsigned char>(p[i]))) return false;
  }
  return true;
}

}  // namespace

bool IsPrintableAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  for (; n >= sizeof(Word); p += sizeof(Word), n -= sizeof(Word)) {
    const Word w = Load(p);
    if (AnyBelow(w, 0x20) | AnyAbove(w, 0x7E)) return false;
  }
  return AllBytes(p, n, IsPrintable);
}

bool IsPlainTerminalText(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  for (; n >= sizeof(Word); p += sizeof(Word), n -= sizeof(Word)) {
    const Word w = Load(p);
    if (AnyAbove(w, 0x7E)) return false;
    // Tab and line feed are below 0x20 too: such a word is looked at byte by byte.
    if (AnyBelow(w, 0x20) && !AllBytes(p, sizeof(Word), IsTerminalPlain)) return false;
  }
  return AllBytes(p, n, IsTerminalPlain);
}

std::size_t PlainJsonRun(std::string_view text) {
  std::size_t i = 0;
  for (; i + sizeof(Word) <= text.size(); i += sizeof(Word)) {
    const Word w = Load(text.data() + i);
    if (AnyBelow(w, 0x20) | (w & kHighs) | AnyEqual(w, '"') | AnyEqual(w, '\\') | AnyEqual(w, '<') |
        AnyEqual(w, '>') | AnyEqual(w, '&')) {
      break;
    }
  }
  while (i < text.size() && IsPlainJson(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

}  // namespace vg::util
