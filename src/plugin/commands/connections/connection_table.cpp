#include "plugin/commands/connections/connection_table.hpp"

#include <string>

#include "plugin/i18n/translate.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::commands::connections {
namespace {

struct Row {
  const char* label;  // message id
  std::string models::Connection::*value;
  bool always;
};

constexpr Row kRows[] = {
    {"Name", &models::Connection::Name, true},
    {"NetworkID", &models::Connection::NetworkID, false},
    {"Network Account ID", &models::Connection::NetworkAccountID, false},
    {"Network Type", &models::Connection::NetworkType, true},
    {"ConnectionID", &models::Connection::ID, true},
    {"Status", &models::Connection::Status, true},
    {"Request Status", &models::Connection::RequestStatus, false},
};

}  // namespace

void print(kit::terminal::UI& ui, const models::Connection& gwc) {
  auto table = ui.Table({"", ""});
  for (const auto& row : kRows) {
    const std::string& value = gwc.*row.value;
    if (row.always || !value.empty()) table->Add({i18n::T(row.label), util::SafeText(value)});
  }
  table->Print();
}

}  // namespace vg::plugin::commands::connections
