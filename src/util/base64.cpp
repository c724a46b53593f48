/*
 * Turns bytes into Base64 text and back, three bytes to four characters. The encoding argument
 * picks the alphabet and whether "=" fills up the last group. Decoding looks characters up in a
 * reverse table kept for each alphabet and stops at the first one it cannot accept, so a failure
 * returns an offset and no partial output.
 */
#include "util/base64.hpp"

#include <array>

namespace vg::util {
namespace {

constexpr std::string_view kStdAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string_view AlphabetOf(Base64Encoding encoding) {
  return encoding.alphabet == Base64Encoding::Alphabet::kUrl ? kUrlAlphabet : kStdAlphabet;
}

// Character -> value, -1 for characters outside the alphabet.
std::array<int, 256> DecodeTable(std::string_view alphabet) {
  std::array<int, 256> table{};
  // Zero is the value of "A", so a character outside the alphabet needs a mark of its own.
  table.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
  return table;
}

Error CorruptAt(std::size_t offset) {
  return Error::Text("illegal base64 data at input byte " + std::to_string(offset));
}

}  // namespace

std::string Base64Encode(std::string_view data, Base64Encoding encoding) {
  const std::string_view alphabet = AlphabetOf(encoding);
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(data[i]) << 16 | static_cast<unsigned char>(data[i + 1]) << 8 |
                       static_cast<unsigned char>(data[i + 2]);
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    out += alphabet[v >> 6 & 63];
    out += alphabet[v & 63];
  }
  // One or two bytes left over become two or three characters, with the missing low bits zero.
  // "Ma" gives v = 0x4D6100, hence the values 19, 22 and 4: "TWE", and "TWE=" when padded.
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    if (rest == 2) out += alphabet[v >> 6 & 63];
    if (encoding.padded) out.append(3 - rest, '=');
  }
  return out;
}

Result<std::string> Base64Decode(std::string_view text, Base64Encoding encoding) {
  static const std::array<int, 256> kStdTable = DecodeTable(kStdAlphabet);
  static const std::array<int, 256> kUrlTable = DecodeTable(kUrlAlphabet);
  const auto& table = encoding.alphabet == Base64Encoding::Alphabet::kUrl ? kUrlTable : kStdTable;

  std::size_t data_len = text.size();
  if (encoding.padded) {
    // The offset is where the incomplete group starts: 4 for a text of 6 characters.
    if (text.size() % 4 != 0) return CorruptAt(text.size() / 4 * 4);
    std::size_t pad = 0;
    // No group needs more than two "=". A third stays in the data and fails the table lookup, so
    // "A===" is an error at byte 1.
    while (pad < 2 && data_len > 0 && text[data_len - 1] == '=') {
      --data_len;
      ++pad;
    }
  }
  std::string out;
  out.reserve(data_len / 4 * 3 + 2);
  unsigned acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_len; ++i) {
    const int v = table[static_cast<unsigned char>(text[i])];
    if (v < 0) return CorruptAt(i);
    // Fewer than 8 bits are pending before a character is added, so 24 bits are ample; the mask
    // drops bits already written out.
    acc = (acc << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(acc >> bits & 0xFF);
    }
  }
  if (data_len % 4 == 1) return CorruptAt(data_len - 1);  // a lone character carries no byte
  return out;
}

}  // namespace vg::util
