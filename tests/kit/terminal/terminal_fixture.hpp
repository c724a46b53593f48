// Shared pieces of the terminal tests: a UI over string streams and a colour-switch guard.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "kit/i18n/translate.hpp"
#include "kit/terminal/colors.hpp"
#include "kit/terminal/ui.hpp"
#include "support/temp_dir.hpp"

namespace vg::kit::terminal::testing {

// Sets the colour switch for one scope and puts the previous state back.
class ColorScope {
 public:
  explicit ColorScope(bool on) : before_(ColorSwitch()) { SetColorSwitchForTesting(on); }
  ~ColorScope() { SetColorSwitchForTesting(before_); }

 private:
  bool before_;
};

// Makes the kit's translation fill {{.Name}} placeholders with English texts for one scope, so
// that the hints can be checked whatever the translation engine does with unknown ids.
class EnglishScope {
 public:
  EnglishScope() {
    i18n::SetT([](std::string_view id, const i18n::TemplateData& data) {
      std::string text(id);
      for (const auto& [name, value] : data) {
        const std::string key = "{{." + name + "}}";
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
          text.replace(at, key.size(), value);
        }
      }
      return text;
    });
  }
  ~EnglishScope() { i18n::SetT(nullptr); }
};

// A terminalUI that reads `input` and writes two string streams.
struct StringUI {
  explicit StringUI(std::string input = "") : in(std::move(input)), ui(input_, out, err) {}
  std::istringstream in;
  StreamInput input_{in};
  std::ostringstream out;
  std::ostringstream err;
  terminalUI ui;
};

// Output made reviewable: the escape character as ^[ and every line end marked with $, so that
// trailing blanks survive editors.
inline std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\x1B') {
      out += "^[";
    } else if (c == '\n') {
      out += "$\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Compares `actual` (made Visible) with tests/golden/terminal/<name>; VG_UPDATE_GOLDEN=1
// rewrites the file instead.
inline void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string visible = Visible(actual);
  if (const char* update = std::getenv("VG_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    vg::test::WriteFile(std::string(VG_GOLDEN_DIR) + "/terminal/" + name, visible);
    return;
  }
  EXPECT_EQ(visible, vg::test::Golden("terminal/" + name)) << "golden file terminal/" << name;
}

}  // namespace vg::kit::terminal::testing
