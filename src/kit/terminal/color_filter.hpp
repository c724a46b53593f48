// Colour on a console that knows attributes but not escape sequences: the text written to it
// passes through this filter, which turns each SGR colour sequence into an attribute change and
// drops the other control sequences, so that neither shows up as stray characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "os/console.hpp"

namespace vg::kit::terminal {

class ColorFilter {
 public:
  explicit ColorFilter(std::unique_ptr<os::AttributeConsole> console);

  // Writes `text`; a sequence split between two writes is taken whole. 0, or the errno of the
  // console's failed write.
  int Write(std::string_view text);

 private:
  int Flush(std::string_view plain);
  void Finish(std::string_view sequence);
  void Apply(std::string_view parameters);

  std::unique_ptr<os::AttributeConsole> console_;
  std::uint16_t attributes_;
  std::string pending_;  // the start of a sequence not yet complete
};

// A filter for the console behind `fd` when it needs one (os::OpenAttributeConsole), else null.
std::unique_ptr<ColorFilter> ColorFilterFor(int fd);

}  // namespace vg::kit::terminal
