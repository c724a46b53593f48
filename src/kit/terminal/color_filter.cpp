/*
 * Splits console output into plain text, written through unchanged, and control sequences,
 * collected byte by byte in a buffer that outlives the call, so a sequence may end in a later
 * write. A complete sequence ending in "m" updates a running attribute word, which is then set on
 * the console; other complete sequences vanish, and malformed ones are written as text. Text ahead
 * of an escape is written before the sequence is acted on, so that it keeps the old colour.
 */
#include "kit/terminal/color_filter.hpp"

namespace vg::kit::terminal {
namespace {

namespace attr = os::console_attribute;

constexpr char kEscape = '\x1B';
// Longer than any sequence this program writes; a run this long is no sequence, and is shown.
constexpr std::size_t kLongestSequence = 32;

// The console's red, green and blue bits for the ANSI colour number 0 to 7 (bit 0 red, bit 1
// green, bit 2 blue).
std::uint16_t ColourBits(int ansi) {
  // Each bit is mapped on its own, so 3 (bits 0 and 1) gives red plus green, which is yellow.
  return static_cast<std::uint16_t>(((ansi & 1) ? attr::kRed : 0) | ((ansi & 2) ? attr::kGreen : 0) |
                                    ((ansi & 4) ? attr::kBlue : 0));
}

// Intensity and background bits stay as they were, so "1;31" ends as bright red.
std::uint16_t WithForeground(std::uint16_t current, std::uint16_t bits) {
  constexpr std::uint16_t kColour = attr::kRed | attr::kGreen | attr::kBlue;
  return static_cast<std::uint16_t>((current & ~kColour) | (bits & kColour));
}

std::uint16_t WithBackground(std::uint16_t current, std::uint16_t bits) {
  constexpr std::uint16_t kColour = (attr::kRed | attr::kGreen | attr::kBlue) << attr::kBackgroundShift;
  return static_cast<std::uint16_t>((current & ~kColour) | ((bits << attr::kBackgroundShift) & kColour));
}

bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

// `console` must not be null: the attributes are read through `console_`, which therefore has to
// stay declared before `attributes_`.
ColorFilter::ColorFilter(std::unique_ptr<os::AttributeConsole> console)
    : console_(std::move(console)), attributes_(console_->InitialAttributes()) {}

int ColorFilter::Flush(std::string_view plain) { return plain.empty() ? 0 : console_->Write(plain); }

int ColorFilter::Write(std::string_view text) {
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (pending_.empty()) {
      if (c != kEscape) continue;
      if (const int err = Flush(text.substr(plain_start, i - plain_start))) return err;
      pending_ += c;
      plain_start = i + 1;
      continue;
    }
    // Bytes taken into the sequence must not be written as plain text too, so the plain run
    // restarts behind each one.
    plain_start = i + 1;
    if (c == kEscape) {
      // An unfinished sequence cut short by the next one is shown as it came.
      if (const int err = Flush(pending_)) return err;
      pending_.assign(1, c);
      continue;
    }
    pending_ += c;
    const bool introducer = pending_.size() == 2;
    // The second byte must be "["; after it, parameter and intermediate bytes are collected up to
    // the 31st byte, so the 32nd has to be a final one.
    if (introducer ? c == '[' : (IsParameter(c) || IsIntermediate(c)) && pending_.size() < kLongestSequence) continue;
    if (!introducer && IsFinal(c)) {
      Finish(pending_);
      pending_.clear();
      continue;
    }
    // Not a control sequence after all: shown as it came.
    std::string shown;
    // Emptying `pending_` before the write leaves the filter in its plain state even when that
    // write fails.
    shown.swap(pending_);
    if (const int err = Flush(shown)) return err;
  }
  return Flush(text.substr(plain_start));
}

void ColorFilter::Finish(std::string_view sequence) {
  // ESC [ parameters intermediates final: only SGR ("m") has a meaning here.
  if (sequence.back() != 'm') return;
  // Cuts off "ESC [" and the "m": the 7 bytes of ESC[1;31m leave "1;31".
  Apply(sequence.substr(2, sequence.size() - 3));
}

void ColorFilter::Apply(std::string_view parameters) {
  const std::uint16_t initial = console_->InitialAttributes();
  // `<=` lets an empty list run once with n = 0, so ESC[m resets as ESC[0m does.
  for (std::size_t start = 0; start <= parameters.size();) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    int n = 0;
    for (const char d : parameters.substr(start, end - start)) n = d >= '0' && d <= '9' ? n * 10 + (d - '0') : -1000;
    if (n == 0) {
      attributes_ = initial;
    } else if (n == 1) {
      attributes_ |= attr::kIntensity;
    } else if (n == 22) {
      // Returns to the intensity the console started with, which may be on.
      attributes_ = static_cast<std::uint16_t>((attributes_ & ~attr::kIntensity) | (initial & attr::kIntensity));
    } else if (n >= 30 && n <= 37) {
      attributes_ = WithForeground(attributes_, ColourBits(n - 30));
    } else if (n == 39) {
      attributes_ = WithForeground(attributes_, initial);
    } else if (n >= 40 && n <= 47) {
      attributes_ = WithBackground(attributes_, ColourBits(n - 40));
    } else if (n == 49) {
      // Shifted down first because WithBackground shifts its bits up again.
      attributes_ = WithBackground(attributes_, initial >> attr::kBackgroundShift);
    } else if (n >= 90 && n <= 97) {
      attributes_ = WithForeground(attributes_, ColourBits(n - 90)) | attr::kIntensity;
    } else if (n >= 100 && n <= 107) {
      attributes_ = WithBackground(attributes_, ColourBits(n - 100)) | (attr::kIntensity << attr::kBackgroundShift);
    }
    start = end + 1;
  }
  console_->SetAttributes(attributes_);
}

std::unique_ptr<ColorFilter> ColorFilterFor(int fd) {
  auto console = os::OpenAttributeConsole(fd);
  if (!console) return nullptr;
  return std::make_unique<ColorFilter>(std::move(console));
}

}  // namespace vg::kit::terminal
