/*
 * Supplies the flags and the record builder from which the command groups are declared. Flag texts
 * are translated when a flag function is called, and Entry translates the command's description,
 * so callers pass it the untranslated id.
 */
#include "plugin/metadata/common.hpp"

#include "plugin/i18n/translate.hpp"

namespace vg::plugin::metadata {
namespace {

// The description is also the id that T looks up, so a rewording here must be matched in the
// catalogues or the translation is lost.
cli::Flag ValueFlag(const char* name, const char* description) {
  return cli::Flag{cli::FlagKind::Value, name, i18n::T(description)};
}

}  // namespace

// The placeholder stays in the text until help is printed, when the host command's name replaces
// it. The trailing space lets Entry append the usage directly.
std::string Cliprefix() { return "${COMMAND_NAME} vg "; }

cli::Flag FLAG_FORCE() {
  // Long and short name share one string, which getPluginCommands copies unsplit.
  return cli::Flag{cli::FlagKind::Bool, "force, f", i18n::T("Force the operation without confirmation")};
}
cli::Flag OutputJSON() { return ValueFlag("output", "Specify output format, only 'json' supported"); }
cli::Flag ConnectionName() { return ValueFlag("name", "Name of the connection"); }
cli::Flag ConnectionNetworkID() {
  return ValueFlag("network-id",
                   "ID of network connection (For classic: DO NOT SET.  For VPC: use CRN.  To find CRN: "
                   "'kavexcloud is vpc $vpc_id --json')");
}
cli::Flag ConnectionNetworkType() {
  return ValueFlag("network-type", "Network type of the connection (vpc | classic)");
}
cli::Flag ConnectionNetworkAccountID() {
  return ValueFlag("network-account-id",
                   "ID of account to connect to classic connection. Only used with 'classic' type when account "
                   "of connection is different than gateway's account.");
}
cli::Flag GatewayName() { return ValueFlag("name", "Name of the gateway"); }
cli::Flag GatewayLocation() {
  return ValueFlag("location", "Location of the gateway (possible values: 'kavexcloud vg locations')");
}
cli::Flag GatewayRouting() {
  return ValueFlag("routing",
                   "Gateway routing of resources (global | local). Select global to connect resources across "
                   "regions.");
}
cli::Flag GatewayResourceGroupID() {
  return ValueFlag("resource-group-id", "Gateway resource group ID (uses default resource group if not specified)");
}

cli::Command Entry(const char* name, const char* alias, const char* category, const char* description,
                   const char* usage, std::vector<cli::Flag> flags) {
  cli::Command c;
  c.Name = name;
  c.Aliases = {alias};
  c.Category = category;
  c.Description = i18n::T(description);
  // For "help [COMMAND]" this gives "${COMMAND_NAME} vg help [COMMAND]"; usage is not translated.
  c.Usage = Cliprefix() + usage;
  c.Flags = std::move(flags);
  return c;
}

}  // namespace vg::plugin::metadata
