// Hexadecimal digits, from the one table in both cases.
#pragma once

#include <string>
#include <string_view>

namespace vg::util {

enum class HexCase { kLower, kUpper };

// The digit of the low four bits of `value`.
constexpr char HexDigit(unsigned value, HexCase letters = HexCase::kLower) {
  return "0123456789abcdef0123456789ABCDEF"[(value & 15U) + (letters == HexCase::kUpper ? 16U : 0U)];
}

// Appends the two digits of one byte, the high one first.
inline void AppendHexByte(std::string& out, unsigned char byte, HexCase letters = HexCase::kLower) {
  out += HexDigit(byte >> 4U, letters);
  out += HexDigit(byte, letters);
}

// Every byte of `bytes` as two lower-case digits.
inline std::string HexEncode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) AppendHexByte(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace vg::util
