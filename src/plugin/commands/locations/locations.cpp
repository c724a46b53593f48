#include "plugin/commands/locations/locations.hpp"

#include <array>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/errors/invalid_usage_error.hpp"
#include "plugin/i18n/translate.hpp"
#include "plugin/utils/endpoint.hpp"
#include "plugin/utils/fail.hpp"
#include "plugin/utils/json_output.hpp"
#include "plugin/utils/options.hpp"
#include "plugin/utils/collect_pages.hpp"
#include "plugin/utils/progress.hpp"
#include "util/block_stream.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::commands::locations {
namespace {

using i18n::T;

// Labels translated once: the language does not change during a run.
struct Labels {
  // Column headers of the list.
  std::string Location = T("Location");
  std::string LocationType = T("Location Type");
  std::string BillingLocation = T("Billing Location");
  // Row labels of the detail.
  std::string Name = T("Name");
  std::string Type = T("Type");
};

const Labels& labels() {
  static const Labels l;
  return l;
}

// Fixed, like the command names: this header is not translated.
constexpr const char* kLocalConnectionLocations = "Local Connection Locations:";

// A listing's table rows wait in its held output as their three cells, each made safe (so holding
// no NUL byte) and ended by one.
constexpr std::size_t kColumns = 3;
// Rows queued in the table at once while it is measured and printed from the held output.
constexpr std::size_t kRowsAtOnce = 1000;

void HoldRow(std::ostream& held, const models::Locations& loc) {
  for (const std::string* cell : {&loc.Name, &loc.Type, &loc.BillingLocation}) {
    std::string rendered;
    held << util::SafeText(*cell, rendered) << '\0';
  }
}

// Hands each held row to `row`, in order.
template <class Row>
util::Error ForEachHeldRow(const util::BlockStream& held, Row&& row) {
  std::array<std::string, kColumns> cells;
  std::size_t column = 0;
  return held.ForEachPiece([&](std::string_view piece) {
    while (!piece.empty()) {
      const auto end = piece.find('\0');
      cells[column].append(piece.substr(0, end));
      if (end == std::string_view::npos) return;
      piece.remove_prefix(end + 1);
      if (++column < kColumns) continue;
      row(cells);
      for (auto& cell : cells) cell.clear();
      column = 0;
    }
  });
}

// The held rows as the one table of the listing: measured whole first, then printed in pieces, so
// its columns line up from the first row to the last without all rows in memory at once.
util::Error PrintHeldLocations(kit::terminal::UI& ui, const util::BlockStream& held) {
  const auto& l = labels();
  kit::terminal::PrintableTable table(ui.Writer(), {l.Location, l.LocationType, l.BillingLocation});
  const auto pass = [&](void (kit::terminal::PrintableTable::*flush)()) {
    std::size_t queued = 0;
    auto err = ForEachHeldRow(held, [&](const std::array<std::string, kColumns>& cells) {
      table.Add({std::string_view(cells[0]), std::string_view(cells[1]), std::string_view(cells[2])});
      if (++queued % kRowsAtOnce == 0) (table.*flush)();
    });
    (table.*flush)();
    return err;
  };
  if (auto err = pass(&kit::terminal::PrintableTable::Measure)) return err;
  return pass(&kit::terminal::PrintableTable::Print);
}

}  // namespace

Locations::Locations(kit::terminal::UI& ui, kit::plugin::PluginContext& context,
                     std::unique_ptr<client::locations::LocationsClient> client, std::string version)
    : UI(ui), Context(context), Client(std::move(client)), Version(std::move(version)) {}

Locations NewLocations(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  return Locations(ui, context, client::locations::NewClient(context, nullptr, utils::GetEndpoint(context) + "/v1"),
                   utils::APIVersion());
}

void PrintLocations(kit::terminal::UI& ui, const std::vector<models::Locations>& locations) {
  util::BlockStream held;
  for (const auto& loc : locations) HoldRow(held, loc);
  // Held in memory without bound, nothing can fail to be set aside or read back.
  (void)PrintHeldLocations(ui, held);
}

void PrintLocationDetail(kit::terminal::UI& ui, const models::LocationDetail& detail) {
  const auto& l = labels();
  auto own = ui.Table({"", ""});
  own->Add({l.Name, util::SafeText(detail.Name)});
  own->Add({l.Type, util::SafeText(detail.Type)});
  own->Add({l.BillingLocation, util::SafeText(detail.BillingLocation)});
  own->Add({"", ""});
  own->Print();

  ui.Table({kLocalConnectionLocations, ""})->Print();

  if (!detail.LocalConnectionLocations) return;
  // A table of its own, so its label column is only as wide as its own labels.
  auto local = ui.Table({"", ""});
  for (const auto& item : *detail.LocalConnectionLocations) {
    local->Add({l.Name, util::SafeText(item.Name)});
    local->Add({l.Type, util::SafeText(item.Type)});
    local->Add({"", ""});
  }
  local->Print();
}

util::Error Locations::List(cli::Context& c) {
  const bool json = utils::IsJSONOutput(c);
  if (!json) {
    utils::SayProgress(UI, Context,
                       "Listing Velora Service locations under account {{.AccountName}} as user {{.Username}}...");
  }

  // As the gateway listing: held page by page, shown once the last page is in. The table's rows
  // wait as their cells, since its columns are as wide as the widest cell of all pages.
  util::BlockStream held(utils::ListingHeldInMemory());
  std::optional<utils::JsonList> list;
  if (json) list.emplace(held);
  auto failed = utils::RenderPages(
      held, [this](const std::string& start) { return Client->GetLocations({.Start = start, .Version = Version}); },
      &models::GetLocationsOKBody::Locations,
      utils::TakeRecords(list, [&held](const models::Locations& loc) { HoldRow(held, loc); }));
  if (failed) {
    UI.Failed(T("Failed to list Velora Service locations."));
    return utils::FailGotError(failed, UI);
  }

  if (list) return utils::SendJSONList(*list, held, UI);
  UI.Ok();
  if (held.size() == 0) {  // every location holds at least its three cell ends
    UI.Say(T("No Velora Service locations were found."));
    return {};
  }
  if (auto err = PrintHeldLocations(UI, held)) return utils::FailGotError(err, UI);
  return {};
}

util::Error Locations::Get(cli::Context& c) {
  if (c.NArg() != 1) return errors::NewInvalidUsageError(T("{{.Input}} is required.", {{"Input", "NAME"}}));
  const std::string name = c.Args()[0];
  const bool json = utils::IsJSONOutput(c);
  if (!json) {
    utils::SayProgress(
        UI, Context,
        "Fetching information for location:{{.Location}} under account {{.AccountName}} as user {{.Username}}...",
        {{"Location", utils::EntityName(name)}});
  }
  auto detail = Client->GetLocationsName({.Name = name, .Version = Version});
  if (!detail) {
    UI.Failed(T("Failed to retrieve information for the given location."));
    return utils::FailGotError(detail.error(), UI);
  }
  if (json) {
    utils::WriteJSON(detail->Payload, UI);
    return {};
  }
  UI.Ok();
  PrintLocationDetail(UI, detail->Payload);
  return {};
}

}  // namespace vg::plugin::commands::locations

namespace vg::plugin::commands {

actionMap getLocationsMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  return {
      {"locations", [&context, &ui](cli::Context& c) { return locations::NewLocations(context, ui).List(c); }},
      {"location", [&context, &ui](cli::Context& c) { return locations::NewLocations(context, ui).Get(c); }},
  };
}

}  // namespace vg::plugin::commands
