// A console that shows colour through attributes rather than escape sequences.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace vg::os {

// The attribute bits of such a console: a foreground colour in the low four bits, a background
// colour in the next four, each mixed from red, green and blue with an intensity bit.
namespace console_attribute {
constexpr std::uint16_t kBlue = 0x1;
constexpr std::uint16_t kGreen = 0x2;
constexpr std::uint16_t kRed = 0x4;
constexpr std::uint16_t kIntensity = 0x8;
constexpr std::uint16_t kForeground = 0x0F;
constexpr std::uint16_t kBackground = 0xF0;
constexpr int kBackgroundShift = 4;
}  // namespace console_attribute

class AttributeConsole {
 public:
  virtual ~AttributeConsole() = default;
  // Shows `text` with the current attributes; 0, or the errno of a failed write.
  virtual int Write(std::string_view text) = 0;
  // The attributes the console had when it was opened, which a reset returns to.
  virtual std::uint16_t InitialAttributes() const = 0;
  virtual void SetAttributes(std::uint16_t attributes) = 0;
};

// The console behind `fd` when it is one that needs attributes for colour (it does not interpret
// escape sequences itself); null for anything else: a console that does, a file, a pipe.
std::unique_ptr<AttributeConsole> OpenAttributeConsole(int fd);

}  // namespace vg::os
