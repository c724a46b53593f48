/*
 * Prints a connection with control characters in its name to string streams and checks which
 * sequences reach the output.
 */
#include "plugin/commands/connections/connection_table.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "kit/terminal/colors.hpp"
#include "kit/terminal/input.hpp"

namespace vg::plugin::commands::connections {
namespace {

// Service text goes into the cells made harmless, while the table's own colours stay.
TEST(ConnectionTable, ForeignControlCharactersAreNeutralisedButOwnColoursKept) {
  const bool before = kit::terminal::ColorSwitch();
  // Colour is forced on so that the heading searched for below is a coloured one; the former
  // setting is put back after printing.
  kit::terminal::SetColorSwitchForTesting(true);
  std::istringstream in;
  kit::terminal::StreamInput input(in);
  std::ostringstream out, err;
  kit::terminal::terminalUI ui(input, out, err);

  models::Connection connection;
  connection.ID = "C1";
  // Holds the clear-screen sequence, U+009B (the single-character form of ESC [) in UTF-8, and a
  // bell.
  connection.Name = "a\x1b[2Jb\xc2\x9b\x07";
  connection.NetworkType = "vpc";
  connection.Status = "ok";
  print(ui, connection);
  kit::terminal::SetColorSwitchForTesting(before);

  const std::string text = out.str();
  EXPECT_NE(text.find(kit::terminal::TableContentHeaderColor("Name")), std::string::npos) << text;
  // Looks for the whole sequence, as the table's own colours also begin with ESC.
  EXPECT_EQ(text.find("\x1b[2J"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vg::plugin::commands::connections
