/*
 * Checks how ColorFilter splits a byte stream into plain text and console attribute changes.
 * RecordingConsole takes the place of the console and appends both kinds of call to one string, so
 * a single comparison covers content and order. Filtered sends a list of writes through one
 * filter, which lets a test cut a sequence in the middle. In the expected values the high hex
 * digit is the background and the low one the foreground.
 */
#include "kit/terminal/color_filter.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/terminal/colors.hpp"
#include "terminal_fixture.hpp"

namespace vg::kit::terminal {
namespace {

// A console that writes down what it is given: text as it is, each attribute change as {hex}.
class RecordingConsole : public os::AttributeConsole {
 public:
  RecordingConsole(std::string& transcript, std::uint16_t initial, int fail_with = 0)
      : transcript_(&transcript), initial_(initial), fail_with_(fail_with) {}
  int Write(std::string_view text) override {
    // Fails before appending, so a failing console's transcript holds attribute changes only.
    if (fail_with_ != 0) return fail_with_;
    *transcript_ += text;
    return 0;
  }
  std::uint16_t InitialAttributes() const override { return initial_; }
  void SetAttributes(std::uint16_t attributes) override {
    char hex[8];
    // A 16-bit value prints at most four digits, so "{FFFF}" and its terminator need 7 of the 8
    // bytes.
    std::snprintf(hex, sizeof hex, "{%02X}", attributes);
    *transcript_ += hex;
  }

 private:
  std::string* transcript_;
  std::uint16_t initial_;
  int fail_with_;
};

std::string Filtered(const std::vector<std::string>& writes, std::uint16_t initial = 0x07) {
  std::string transcript;
  ColorFilter filter(std::make_unique<RecordingConsole>(transcript, initial));
  for (const auto& w : writes) EXPECT_EQ(filter.Write(w), 0);
  return transcript;
}

TEST(ColorFilter, TurnsTheProgramsColoursIntoConsoleAttributes) {
  // Must stand before the table: its rows call the color functions while being built, and those
  // add sequences only when colours are on.
  testing::ColorScope on(true);
  const struct {
    std::string text;
    const char* shown;
  } cases[] = {
      {"plain text\n", "plain text\n"},
      {HeaderColor("h"), "{0F}h{07}"},
      {CommandColor("c"), "{0E}c{07}"},
      {FailureColor("FAILED"), "{0C}FAILED{07}"},
      {SuccessColor("OK"), "{0A}OK{07}"},
      {EntityNameColor("gw-1"), "{0B}gw-1{07}"},
      {WarningColor("w"), "{0D}w{07}"},
      {"a\x1B[31mb\x1B[1mc\x1B[22md\x1B[39me\x1B[m", "a{04}b{0C}c{04}d{07}e{07}"},
      {"\x1B[44;97mx\x1B[49my", "{1F}x{0F}y"},
      {"\x1B[100mx\x1B[0m", "{87}x{07}"},
      // Other control sequences are dropped; an escape that starts none is shown.
      {"a\x1B[Kb\x1B[2;3|c", "abc"},
      {"a\x1Bxb\x1B[1\x1B[31mc", "a\x1Bxb\x1B[1{04}c"},
  };
  for (const auto& c : cases) EXPECT_EQ(Filtered({c.text}), c.shown) << c.text;
}

TEST(ColorFilter, KeepsTheConsolesOwnBackgroundAndTakesSequencesSplitBetweenWrites) {
  // Starting from 1F, 31 and 1 select bright red (C) and leave background 1 alone, giving 1C; the
  // reset returns to 1F, not to 07.
  EXPECT_EQ(Filtered({"a\x1B", "[3", "1;", "1mb\x1B[0", "m"}, 0x1F), "a{1C}b{1F}");
  EXPECT_EQ(Filtered({"x\x1B[", "36;1", "my"}), "x{0B}y");
}

TEST(ColorFilter, ReportsTheConsolesWriteFailure) {
  std::string transcript;
  ColorFilter filter(std::make_unique<RecordingConsole>(transcript, 0x07, EPIPE));
  EXPECT_EQ(filter.Write("text"), EPIPE);
  EXPECT_EQ(filter.Write("\x1B[31m"), 0);  // an attribute change writes nothing
  EXPECT_EQ(transcript, "{04}");
}

}  // namespace
}  // namespace vg::kit::terminal
