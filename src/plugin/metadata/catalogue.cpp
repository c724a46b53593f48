/*
 * Gathers the command groups into one sorted list and converts that list into the records of the
 * handshake. Both views are rebuilt from the same declarations on each call, so they agree on
 * names and usage. Descriptions are translated while the records are built, so the locale must be
 * set first.
 */
#include "plugin/metadata/catalogue.hpp"

#include <algorithm>

#include "plugin/i18n/translate.hpp"
#include "plugin/metadata/common.hpp"
#include "plugin/metadata/connections.hpp"
#include "plugin/metadata/gateways.hpp"
#include "plugin/metadata/locations.hpp"

namespace vg::plugin::metadata {

std::vector<cli::Command> GetCLICommands() {
  std::vector<cli::Command> all = ConnectionCommands();
  for (auto group : {GatewayCommands(), LocationCommands()}) {
    std::move(group.begin(), group.end(), std::back_inserter(all));
  }
  // commandSorter: byte order, so "connection-update" sorts before "connections".
  std::sort(all.begin(), all.end(), [](const cli::Command& a, const cli::Command& b) { return a.Name < b.Name; });
  // CMD_IS_HELP stays last although it would sort before "location".
  all.push_back(Entry("help", "h", kNamespace, "Show help", "help [COMMAND]", {}));
  return all;
}

std::vector<kit::plugin::Command> getPluginCommands(const std::vector<cli::Command>& cliCommands) {
  std::vector<kit::plugin::Command> out;
  for (const auto& record : cliCommands) {
    // A record with subcommands gets no entry of its own: its descendants take its place, in
    // order, at the same flat level.
    if (!record.Subcommands.empty()) {
      auto nested = getPluginCommands(record.Subcommands);
      std::move(nested.begin(), nested.end(), std::back_inserter(out));
      continue;
    }
    kit::plugin::Command c;
    c.Namespace = kNamespace;
    c.Name = record.Name;
    // One alias fits in the handshake record, so the first is taken and later ones are dropped.
    if (!record.Aliases.empty()) c.Alias = record.Aliases.front();
    c.Description = record.Description;
    c.Usage = record.Usage;
    for (const auto& f : record.Flags) {
      // The first boolean is false just for Bool flags: "output" gives true, "force, f" gives
      // false.
      c.Flags.push_back(kit::plugin::Flag{f.Name, f.Usage, f.Kind != cli::FlagKind::Bool, false});
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<kit::plugin::Command> GetPluginCommands() { return getPluginCommands(GetCLICommands()); }

std::vector<kit::plugin::Namespace> Namespaces() {
  kit::plugin::Namespace ns;
  ns.Name = kNamespace;
  ns.Description = i18n::T("Manage Velora Gateway service");
  return {ns};
}

std::vector<std::string> PluginAliases() { return {kNamespace}; }

}  // namespace vg::plugin::metadata
