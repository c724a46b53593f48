#include "plugin/commands/locations/locations.hpp"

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

}  // namespace

Locations::Locations(kit::terminal::UI& ui, kit::plugin::PluginContext& context,
                     std::unique_ptr<client::locations::LocationsClient> client, std::string version)
    : UI(ui), Context(context), Client(std::move(client)), Version(std::move(version)) {}

Locations NewLocations(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  return Locations(ui, context, client::locations::NewClient(context, nullptr, utils::GetEndpoint(context) + "/v1"),
                   utils::APIVersion());
}

void PrintLocations(kit::terminal::UI& ui, const std::vector<models::Locations>& locations) {
  const auto& l = labels();
  auto table = ui.Table({l.Location, l.LocationType, l.BillingLocation});
  for (const auto& loc : locations) {
    table->Add({util::SafeText(loc.Name), util::SafeText(loc.Type), util::SafeText(loc.BillingLocation)});
  }
  table->Print();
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

  auto locations = utils::CollectPages(
      [this](const std::string& start) { return Client->GetLocations({.Start = start, .Version = Version}); },
      &models::GetLocationsOKBody::Locations);
  if (!locations) {
    UI.Failed(T("Failed to list Velora Service locations."));
    return utils::FailGotError(locations.error(), UI);
  }

  if (json) {
    utils::WriteJSON(*locations, UI);
    return {};
  }
  UI.Ok();
  if (locations->empty()) {
    UI.Say(T("No Velora Service locations were found."));
    return {};
  }
  PrintLocations(UI, *locations);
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
