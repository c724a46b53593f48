/*
 * Runs the gateway commands against the service. Each run builds a new handler with its own
 * client, checks the arguments and options it needs before the first request, and then makes its
 * calls. Progress lines are left out in JSON mode, except in deletion, which does not look at the
 * output option. Errors from the service go through one failure helper, while usage errors are
 * returned for the dispatcher to report. A single gateway is printed at once; a listing is held
 * back until its last page has arrived.
 */
#include "plugin/commands/gateways/gateway.hpp"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "cli/exit_error.hpp"
#include "plugin/errors/invalid_usage_error.hpp"
#include "plugin/i18n/translate.hpp"
#include "plugin/utils/endpoint.hpp"
#include "plugin/utils/fail.hpp"
#include "plugin/utils/humanize_date.hpp"
#include "plugin/utils/json_output.hpp"
#include "plugin/utils/options.hpp"
#include "plugin/utils/collect_pages.hpp"
#include "plugin/utils/progress.hpp"
#include "util/block_stream.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::commands::gateways {
namespace {

namespace gw = client::gateway;
using i18n::T;

constexpr std::int32_t kPageSize = 50;

// The row labels, translated once: the language does not change during a run.
const std::array<std::string, 8>& Labels() {
  // Entries pair by index with the values in PrintGateway, so both lists must keep the same order
  // and length. The first call fixes the texts, so the language must be set before it.
  static const std::array<std::string, 8> labels = {
      T("GatewayID"),         T("CRN"),    T("Name"), T("Routing"), T("Location"), T("Created"),
      T("Resource group ID"), T("Status"),
  };
  return labels;
}

// Returned for any argument count other than one, so two IDs get this message just as none does.
util::Error GatewayIDRequired() {
  return errors::NewInvalidUsageError(T("{{.Input}} is required.", {{"Input", "GATEWAY_ID"}}));
}

// Success outside JSON mode is "OK" and the table; in JSON mode only the JSON.
void Show(kit::terminal::UI& ui, bool json, const models::Gateway& gateway) {
  if (json) {
    utils::WriteJSON(gateway, ui);
    return;
  }
  ui.Ok();
  PrintGateway(ui, gateway);
}

}  // namespace

// The handler owns its client, so a Gateway can be moved but not copied; the UI and the context
// are only borrowed and must outlive it.
Gateway::Gateway(kit::terminal::UI& ui, kit::plugin::PluginContext& context, std::unique_ptr<gw::GatewayClient> client,
                 std::string version)
    : UI(ui), Context(context), Client(std::move(client)), Version(std::move(version)) {}

Gateway NewGateway(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  return Gateway(ui, context, gw::NewClient(context, nullptr, utils::GetEndpoint(context) + "/v1"),
                 utils::APIVersion());
}

void PrintGateway(kit::terminal::UI& ui, const models::Gateway& gateway) { PrintGateway(ui.Writer(), gateway); }

void PrintGateway(std::ostream& out, const models::Gateway& gateway) {
  const auto& label = Labels();
  // Kept in a named variable because the array below holds only views; a temporary string would be
  // gone before the rows are added.
  const std::string created = utils::HumanizeDate(gateway.CreatedAt);
  // All eight rows are printed even when a value is empty; a gateway without a resource group gets
  // a blank value in the seventh.
  const std::string_view values[] = {
      gateway.ID,
      gateway.Crn,
      gateway.Name,
      gateway.Global ? "global" : "local",
      gateway.Location,
      created,
      gateway.ResourceGroup ? std::string_view(gateway.ResourceGroup->ID) : std::string_view(),
      gateway.Status,
  };
  auto table = kit::terminal::NewTable(out, {"", ""});
  std::string rendered;  // a value's safe rendering when it needs one; the table copies it
  for (std::size_t i = 0; i < label.size(); ++i) table->Add({label[i], util::SafeText(values[i], rendered)});
  table->Print();
}

util::Error Gateway::List(cli::Context& c) {
  const bool json = utils::IsJSONOutput(c);
  if (!json)
    utils::SayProgress(UI, Context, "Listing gateways under account {{.AccountName}} as user {{.Username}}...");

  // Each page is rendered as it arrives, while the next is on its way, and its records let go;
  // nothing is shown until the last page is in, as a failed page shows only the failure. Past a
  // bound the rendering waits on disk, so no listing holds the process's memory.
  util::BlockStream rendered(utils::ListingHeldInMemory());
  // Set only in JSON mode, and tested again after paging to choose the output: JSON when set,
  // tables otherwise.
  std::optional<utils::JsonList> list;
  if (json) list.emplace(rendered);
  auto failed = utils::RenderPages(
      rendered,
      [this](const std::string& start) {
        return Client->GetVeloraGateways({.Limit = kPageSize, .Start = start, .Version = Version});
      },
      &models::GetVeloraGatewaysOKBody::VeloraGateways,
      utils::TakeRecords(list, [&rendered](const models::Gateway& gateway) { PrintGateway(rendered, gateway); }));
  if (failed) {
    UI.Failed(T("Failed to list gateways."));
    return utils::FailGotError(failed, UI);
  }

  // JSON mode ends here even when no gateway was found, so neither "OK" nor the "No gateways" text
  // can get into its output.
  if (list) return utils::SendJSONList(*list, rendered, UI);
  UI.Ok();
  if (rendered.size() == 0) {  // every gateway renders a table, so nothing rendered is none found
    UI.Say(T("No gateways were found."));
    return {};
  }
  return utils::SendHeld(rendered, UI);
}

util::Error Gateway::Get(cli::Context& c) {
  if (c.NArg() != 1) return GatewayIDRequired();
  const std::string id = c.Args()[0];
  const bool json = utils::IsJSONOutput(c);
  if (!json) {
    utils::SayProgress(
        UI, Context,
        "Listing gateway for GatewayID: {{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
        {{"GatewayID", utils::EntityName(id)}});
  }
  auto found = Client->GetVeloraGatewaysID({.ID = id, .Version = Version});
  if (!found) return utils::FailGotError(found.error(), UI);
  Show(UI, json, found->Payload);
  return {};
}

util::Error Gateway::Create(cli::Context& c) {
  // Every option is read before any is judged, so a bad routing value is reported even when
  // required options are missing too.
  const auto routing = utils::GetRouting(c);
  const auto location = utils::GetLocation(c);
  const auto name = utils::GetName(c);
  const std::string resource_group_id = utils::GetResourceGroupID(c);
  const bool json = utils::IsJSONOutput(c);

  if (!routing) return utils::FailWithError(routing.error().text(), UI);
  // Both names are collected so that one message can list them: with neither option given, the
  // list is location, name. This check must stay ahead of the body below, which dereferences both
  // values.
  std::vector<std::string> missing;
  if (!location) missing.push_back("location");
  if (!name) missing.push_back("name");
  if (!missing.empty()) return utils::NewMissingMultipleFlagsError(missing);

  if (!json)
    utils::SayProgress(UI, Context, "Creating gateway under account {{.AccountName}} as user {{.Username}}...");

  gw::PostVeloraGatewaysBody body{.Global = *routing, .Location = *location, .Name = *name};
  // A resource group given as an option wins over the one targeted in the session; with neither,
  // the field stays unset and the request names no group.
  if (!resource_group_id.empty()) {
    body.ResourceGroup = gw::PostVeloraGatewaysParamsBodyResourceGroup{.ID = resource_group_id};
  } else if (Context.HasTargetedResourceGroup()) {
    body.ResourceGroup = gw::PostVeloraGatewaysParamsBodyResourceGroup{.ID = Context.CurrentResourceGroup().GUID};
  }
  auto created = Client->PostVeloraGateways({.Body = std::move(body), .Version = Version});
  if (!created) return utils::FailGotError(created.error(), UI);
  Show(UI, json, created->Payload);
  return {};
}

util::Error Gateway::Delete(cli::Context& c) {
  if (c.NArg() != 1) return GatewayIDRequired();
  const std::string id = c.Args()[0];
  // For messages only: the request below sends the raw ID, since a rendering altered for display
  // might no longer name the gateway.
  const std::string safe_id = util::SafeText(id);

  // Without the force flag nothing is sent until the user agrees. A prompt that fails gives status
  // 1, while a plain no is the user's choice and ends without an error.
  if (!c.Bool("force")) {
    auto confirmed = UI.Confirm(
        T("This will delete gateway {{.GatewayID}} and cannot be undone. Continue [y/N] ?", {{"GatewayID", safe_id}}));
    if (!confirmed) return cli::NewExitError(confirmed.error().text(), 1);
    if (!*confirmed) {
      UI.Say(T("Aborted."));
      return {};
    }
  }

  utils::SayProgress(UI, Context,
                     "Deleting gateway {{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
                     {{"GatewayID", utils::EntityName(id)}});
  auto deleted = Client->DeleteVeloraGatewaysID({.ID = id, .Version = Version});
  if (!deleted) return utils::FailGotError(deleted.error(), UI);
  UI.Ok();
  UI.Say(T("Gateway {{.GatewayID}} is deleted.", {{"GatewayID", safe_id}}));
  return {};
}

// Unlike Create, this reports no option as missing, but an invalid routing value is still refused
// before any request is sent.
util::Error Gateway::Set(cli::Context& c) {
  if (c.NArg() != 1) return GatewayIDRequired();
  const std::string id = c.Args()[0];
  const auto routing = utils::GetRouting(c);
  const auto name = utils::GetName(c);  // not required here: no --name keeps the name
  const bool json = utils::IsJSONOutput(c);

  if (!routing) return utils::FailWithError(routing.error().text(), UI);
  if (!json) {
    utils::SayProgress(UI, Context,
                       "Updating gateway {{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
                       {{"GatewayID", utils::EntityName(id)}});
  }
  gw::PatchVeloraGatewaysIDBody body{.Global = *routing, .Name = name ? *name : ""};
  auto updated = Client->PatchVeloraGatewaysID({.Body = std::move(body), .ID = id, .Version = Version});
  if (!updated) return utils::FailGotError(updated.error(), UI);
  Show(UI, json, updated->Payload);
  return {};
}

}  // namespace vg::plugin::commands::gateways

namespace vg::plugin::commands {

actionMap getGatewayMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  using gateways::Gateway;
  using Operation = util::Error (Gateway::*)(cli::Context&);
  // These names must equal the catalogue's, because the dispatcher finds handlers by them; a
  // misspelt one would leave its command doing nothing.
  const std::pair<const char*, Operation> commands[] = {
      {"gateways", &Gateway::List},         {"gateway", &Gateway::Get},        {"gateway-create", &Gateway::Create},
      {"gateway-delete", &Gateway::Delete}, {"gateway-update", &Gateway::Set},
  };
  actionMap actions;
  for (const auto& [name, operation] : commands) {
    // The member pointer is copied, because the array is gone once this function returns. The
    // handler is made inside the lambda, so no client is built until the command runs, after the
    // dispatcher's pre-check has passed.
    actions[name] = [&context, &ui, operation = operation](cli::Context& c) {
      auto handler = gateways::NewGateway(context, ui);
      return (handler.*operation)(c);
    };
  }
  return actions;
}

}  // namespace vg::plugin::commands
