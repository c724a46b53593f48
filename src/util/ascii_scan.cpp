#include "util/ascii_scan.hpp"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vg::util {
namespace {

#if defined(__SSE2__)
// Compared as signed, the bytes from 0x80 up are below the blank too: one comparison finds the
// controls and every byte that is not ASCII.
__m128i BelowBlank(__m128i bytes) { return _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)); }
__m128i Equal(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
__m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
#endif

// Each question: the bytes that answer yes one at a time, and sixteen at a time the bytes that
// answer no.
struct Printable {
  static constexpr bool Good(unsigned char c) { return c >= 0x20 && c < 0x7F; }
#if defined(__SSE2__)
  static __m128i Bad(__m128i b) { return Or(BelowBlank(b), Equal(b, 0x7F)); }
#endif
};

struct TerminalPlain {
  static constexpr bool Good(unsigned char c) { return Printable::Good(c) || c == '\n'; }
#if defined(__SSE2__)
  static __m128i Bad(__m128i b) { return Or(_mm_andnot_si128(Equal(b, '\n'), BelowBlank(b)), Equal(b, 0x7F)); }
#endif
};

struct PlainJson {
  static constexpr bool Good(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
  }
#if defined(__SSE2__)
  static __m128i Bad(__m128i b) {
    return Or(Or(BelowBlank(b), Or(Equal(b, '"'), Equal(b, '\\'))),
              Or(Or(Equal(b, '<'), Equal(b, '>')), Equal(b, '&')));
  }
#endif
};

struct PlainJsonInput {
  static constexpr bool Good(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }
#if defined(__SSE2__)
  static __m128i Bad(__m128i b) { return Or(BelowBlank(b), Or(Equal(b, '"'), Equal(b, '\\'))); }
#endif
};

// The place of the first byte that answers no, or the text's size.
template <class Question>
std::size_t FirstBad(std::string_view text) {
#if defined(__SSE2__)
  // Sixteen bytes at a time; the last piece is read again from the text's end (the bytes
  // already passed answer yes again), and a text shorter than sixteen from a padded copy.
  const char* p = text.data();
  const std::size_t n = text.size();
  const auto bad = [](const char* at) {
    return static_cast<unsigned>(
        _mm_movemask_epi8(Question::Bad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)))));
  };
  if (n == 0) return 0;
  if (n < 16) {
    char padded[16] = {};
    std::memcpy(padded, p, n);
    const unsigned m = bad(padded) & ((1u << n) - 1);
    return m ? static_cast<std::size_t>(std::countr_zero(m)) : n;
  }
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    if (const unsigned m = bad(p + i)) return i + static_cast<std::size_t>(std::countr_zero(m));
  }
  if (i == n) return n;
  const unsigned m = bad(p + n - 16);
  return m ? n - 16 + static_cast<std::size_t>(std::countr_zero(m)) : n;
#else
  std::size_t i = 0;
  while (i < text.size() && Question::Good(static_cast<unsigned char>(text[i]))) ++i;
  return i;
#endif
}

}  // namespace

bool IsPrintableAscii(std::string_view text) { return FirstBad<Printable>(text) == text.size(); }

bool IsPlainTerminalText(std::string_view text) { return FirstBad<TerminalPlain>(text) == text.size(); }

std::size_t PlainJsonRun(std::string_view text) { return FirstBad<PlainJson>(text); }

std::size_t PlainJsonInputRun(std::string_view text) { return FirstBad<PlainJsonInput>(text); }

}  // namespace vg::util
