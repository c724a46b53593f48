/*
 * Builds the gateway part of the command catalogue through Entry, with the flag objects made anew
 * on each call.
 */
#include "plugin/metadata/gateways.hpp"

#include "plugin/metadata/common.hpp"

namespace vg::plugin::metadata {

std::vector<cli::Command> GatewayCommands() {
  const char* cat = "Gateways";
  // Flags in square brackets in a usage text are the optional ones, but that is wording only: the
  // entry carries the flag objects, and a value such as the routing is checked by GetRouting when
  // it is read, not here.
  return {
      // CMD_GATEWAYS_SHOW
      Entry("gateway", "gw", cat, "View details of a gateway", "gateway GATEWAY_ID [--output json]", {OutputJSON()}),
      // CMD_GATEWAYS_CREATE
      Entry("gateway-create", "gwc", cat, "Create a gateway",
            "gateway-create --name NAME --location LOCATION [--routing ROUTING] "
            "[--resource-group-id RES_GROUP_ID] [--output json]",
            {GatewayName(), GatewayLocation(), GatewayRouting(), GatewayResourceGroupID(), OutputJSON()}),
      // CMD_GATEWAYS_DELETE
      Entry("gateway-delete", "gwd", cat, "Delete a gateway", "gateway-delete GATEWAY_ID [-f, --force]",
            {FLAG_FORCE()}),
      // CMD_GATEWAYS_SET
      Entry("gateway-update", "gwu", cat, "Update a gateway",
            "gateway-update GATEWAY_ID [--name NAME] [--routing (global|local)] [--output json]",
            {GatewayName(), GatewayRouting(), OutputJSON()}),
      // CMD_GATEWAYS_LIST
      Entry("gateways", "gws", cat, "List all gateways", "gateways [--output json]", {OutputJSON()}),
  };
}

}  // namespace vg::plugin::metadata
