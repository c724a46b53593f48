/*
 * Builds the connection part of the command catalogue, passing each command through Entry, which
 * translates its description. The usage text and the flag list are separate arguments, so a flag
 * added or dropped has to be changed in both. For instance, connection-create names five flags in
 * its usage and passes five flag objects.
 */
#include "plugin/metadata/connections.hpp"

#include "plugin/metadata/common.hpp"

namespace vg::plugin::metadata {

std::vector<cli::Command> ConnectionCommands() {
  const char* cat = "Connections";
  // The descriptions are message ids, so rewording one here also changes the key its translation
  // is looked up by. Commands with an empty flag list, such as connection-approve, take only the
  // IDs in their usage text.
  return {
      // CMD_CONNECTIONS_SHOW
      Entry("connection", "c", cat, "View details of a connection",
            "connection GATEWAY_ID CONNECTION_ID [--output json]", {OutputJSON()}),
      // CMD_CONNECTIONS_APPROVE
      Entry("connection-approve", "ca", cat, "Approve connection request as network owner",
            "connection-approve GATEWAY_ID CONNECTION_ID", {}),
      // CMD_CONNECTIONS_CREATE
      Entry("connection-create", "cc", cat, "Create a connection",
            "connection-create GATEWAY_ID --name NAME --network-id NETWORK_ID --network-type NETWORK_TYPE "
            "--network-account-id ACCOUNT_ID [--output json]",
            {ConnectionName(), ConnectionNetworkID(), ConnectionNetworkType(), ConnectionNetworkAccountID(),
             OutputJSON()}),
      // CMD_CONNECTIONS_DELETE
      Entry("connection-delete", "cd", cat, "Delete a connection",
            "connection-delete GATEWAY_ID CONNECTION_ID [-f, --force]", {FLAG_FORCE()}),
      // CMD_CONNECTIONS_REJECT
      Entry("connection-reject", "cr", cat, "Reject connection request as network owner",
            "connection-reject GATEWAY_ID CONNECTION_ID", {}),
      // CMD_CONNECTIONS_SET
      Entry("connection-update", "cu", cat, "Update a connection",
            "connection-update GATEWAY_ID CONNECTION_ID [--name NAME] [--output json]",
            {ConnectionName(), OutputJSON()}),
      // CMD_CONNECTIONS_LIST
      Entry("connections", "cs", cat, "List all connections", "connections GATEWAY_ID [--output json]", {OutputJSON()}),
  };
}

}  // namespace vg::plugin::metadata
