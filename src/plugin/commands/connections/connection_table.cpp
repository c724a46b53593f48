/*
 * Renders a connection by walking one list of rows, each pairing a label id with a pointer to the
 * model field it shows, so that a label, its value and its rule for empty fields stay together.
 */
#include "plugin/commands/connections/connection_table.hpp"

#include <array>
#include <iterator>
#include <string>

#include "plugin/i18n/translate.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::commands::connections {
namespace {

struct Row {
  const char* label;  // message id
  std::string models::Connection::*value;
  // False drops the row when the value is empty; true prints it with a blank value, so a
  // connection with an empty name still shows its Name row.
  bool always;
};

// The order here is the print order, and Labels() follows it by index, so a new row needs no
// change elsewhere.
constexpr Row kRows[] = {
    {"Name", &models::Connection::Name, true},
    {"NetworkID", &models::Connection::NetworkID, false},
    {"Network Account ID", &models::Connection::NetworkAccountID, false},
    {"Network Type", &models::Connection::NetworkType, true},
    {"ConnectionID", &models::Connection::ID, true},
    {"Status", &models::Connection::Status, true},
    {"Request Status", &models::Connection::RequestStatus, false},
};

// The row labels, translated once: the language does not change during a run.
const std::array<std::string, std::size(kRows)>& Labels() {
  static const auto labels = [] {
    std::array<std::string, std::size(kRows)> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = i18n::T(kRows[i].label);
    return texts;
  }();
  return labels;
}

}  // namespace

void print(kit::terminal::UI& ui, const models::Connection& gwc) { print(ui.Writer(), gwc); }

void print(std::ostream& out, const models::Connection& gwc) {
  auto table = kit::terminal::NewTable(out, {"", ""});
  std::string rendered;  // a value's safe rendering when it needs one; the table copies it
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const std::string& value = gwc.*kRows[i].value;
    if (kRows[i].always || !value.empty()) table->Add({Labels()[i], util::SafeText(value, rendered)});
  }
  table->Print();
}

}  // namespace vg::plugin::commands::connections
