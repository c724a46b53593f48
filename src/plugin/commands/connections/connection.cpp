/*
 * Runs the commands on a gateway's connections: list, show, create, update, delete, approve and
 * reject. A table ties command names to member functions, and the action made for each builds a
 * new handler when its command runs. An operation checks its argument count before it indexes the
 * arguments, then sends its request through the handler's client and shows the result or reports
 * the failure. Creating across accounts, deleting without "force" and approving ask first, and a
 * no ends the command before anything is changed. Where JSON is asked for, progress lines and "OK"
 * are left out.
 */
#include "plugin/commands/connections/connection.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "cli/exit_error.hpp"
#include "plugin/commands/connections/connection_table.hpp"
#include "plugin/commands/connections/gateway_account.hpp"
#include "plugin/errors/invalid_usage_error.hpp"
#include "plugin/i18n/translate.hpp"
#include "plugin/utils/collect_pages.hpp"
#include "plugin/utils/endpoint.hpp"
#include "plugin/utils/fail.hpp"
#include "plugin/utils/json_output.hpp"
#include "plugin/utils/options.hpp"
#include "plugin/utils/progress.hpp"
#include "util/safe_text.hpp"

namespace vg::plugin::commands {

actionMap getConnectionMap(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  using connections::Connection;
  using Operation = util::Error (Connection::*)(cli::Context&);
  // A further command needs a row here and a member function with the signature of Operation; the
  // loop below does the rest.
  static constexpr std::pair<const char*, Operation> kOperations[] = {
      {"connections", &Connection::List},         {"connection", &Connection::Get},
      {"connection-create", &Connection::Create}, {"connection-delete", &Connection::Delete},
      {"connection-update", &Connection::Set},    {"connection-approve", &Connection::Approve},
      {"connection-reject", &Connection::Reject},
  };
  actionMap actions;
  for (const auto& [name, operation] : kOperations) {
    // The member pointer is copied into the action, but `context` and `ui` are held by reference,
    // so both must outlive the returned map. The handler is built inside the action, so the
    // endpoint is looked up when a command runs and not while the map is filled.
    actions[name] = [&context, &ui, operation = operation](cli::Context& c) {
      auto handler = connections::NewConnection(context, ui);
      return (handler.*operation)(c);
    };
  }
  return actions;
}

}  // namespace vg::plugin::commands

namespace vg::plugin::commands::connections {
namespace {

using i18n::T;
namespace cc = client::connection;

// The IDs of the command line for a progress line. Connection names and IDs may be chosen by
// the owner of another account, so they reach the terminal made safe.
i18n::TemplateData Ids(const std::string& gateway_id, const std::string& connection_id = {}) {
  i18n::TemplateData data{{"GatewayID", utils::EntityName(gateway_id)}};
  // Without a connection ID the key is left out: List and Create pass only the gateway, and their
  // progress texts have no {{.ConnectionID}} to fill.
  if (!connection_id.empty()) data.emplace("ConnectionID", utils::EntityName(connection_id));
  return data;
}

// GATEWAY_ID, or GATEWAY_ID and CONNECTION_ID: exactly that many positional arguments.
util::Error NeedArguments(const cli::Context& c, std::size_t count) {
  if (c.NArg() == count) return {};
  if (count == 1) return errors::NewInvalidUsageError(T("{{.Input}} is required.", {{"Input", "GATEWAY_ID"}}));
  // The conjunction comes from the catalogue too, so the sentence reads in one language.
  const auto both = T("{{.First}} and {{.Second}}", {{"First", "GATEWAY_ID"}, {"Second", "CONNECTION_ID"}});
  // The message is built in two steps: with the wording as written, `both` is "GATEWAY_ID and
  // CONNECTION_ID" and the sentence becomes "GATEWAY_ID and CONNECTION_ID are required."
  return errors::NewInvalidUsageError(T("{{.Input}} are required.", {{"Input", both}}));
}

// The outcome of a yes/no question: go on, or stop with `result` ("Aborted." already said for
// a no, an exit error for an answer that could not be read).
struct Decision {
  bool proceed = false;
  util::Error result;
};

// Two checks in this order: `!yes` means that no answer could be read, which ends with exit status
// 1, and `!*yes` means that the user said no. A no carries an empty error, the same value the
// commands return on success, so declining is not reported as a failure. Callers return `result`
// at once when `proceed` is false.
Decision Confirmed(kit::terminal::UI& ui, const std::string& question) {
  auto yes = ui.Confirm(question);
  if (!yes) return {false, cli::NewExitError(yes.error().text(), 1)};
  if (!*yes) {
    ui.Say(T("Aborted."));
    return {false, {}};
  }
  return {true, {}};
}

// The connection a command produced, as JSON or as "OK" and its table.
util::Error Show(kit::terminal::UI& ui, const models::Connection& connection, bool json) {
  // The JSON branch prints no "OK", which would otherwise stand in front of the document and make
  // the output unparsable.
  if (json) {
    utils::WriteJSON(connection, ui);
  } else {
    ui.Ok();
    print(ui, connection);
  }
  return {};
}

}  // namespace

// The "/v1" goes into the client's base address once, while the API version is kept in the handler
// and sent along with each request.
Connection NewConnection(kit::plugin::PluginContext& context, kit::terminal::UI& ui) {
  return Connection{ui, context, std::make_unique<cc::Client>(context, utils::GetEndpoint(context) + "/v1"),
                    utils::APIVersion()};
}

util::Error Connection::List(cli::Context& c) {
  // This has to come before Args()[0] is read, since the index is valid only once the count is
  // known to match.
  if (auto err = NeedArguments(c, 1)) return err;
  const std::string& gateway_id = c.Args()[0];
  const bool json = utils::IsJSONOutput(c);
  if (!json) {
    utils::SayProgress(
        UI, Context,
        "Listing connections for gateway {{.GatewayID}} under account {{.AccountName}} as user {{.Username}}...",
        Ids(gateway_id));
  }

  // As the gateway listing: rendered page by page, shown once the last page is in.
  util::BlockStream rendered(utils::ListingHeldInMemory());
  // Engaged only for JSON, and `list` then serves as the flag for the output form further down.
  // Both forms write into `rendered`: the list as JSON records, the callback given to TakeRecords
  // as tables.
  std::optional<utils::JsonList> list;
  if (json) list.emplace(rendered);
  auto failed = utils::RenderPages(
      rendered,
      [&](const std::string& start) {
        return Client->GetVeloraGatewaysGatewayIDConnections(
            {.GatewayID = gateway_id, .Start = start, .Version = Version});
      },
      &models::GetVeloraGatewaysGatewayIDConnectionsOKBody::Connections,
      utils::TakeRecords(list, [&rendered](const models::Connection& connection) { print(rendered, connection); }));
  // Checked before anything held is sent, so a failure on a later page, say the third, does not
  // leave the first two on the screen as if they were the whole listing.
  if (failed) {
    UI.Failed(T("Failed to list connections."));
    return utils::FailGotError(failed, UI);
  }

  // JSON leaves here, ahead of "OK" and the "none found" sentence, so an empty listing is still
  // sent as a JSON list and not as prose.
  if (list) return utils::SendJSONList(*list, rendered, UI);
  UI.Ok();
  // Every connection renders a table, so nothing rendered is none found.
  if (rendered.size() == 0) UI.Say(T("No gateway connections were found."));
  return utils::SendHeld(rendered, UI);
}

util::Error Connection::Get(cli::Context& c) {
  if (auto err = NeedArguments(c, 2)) return err;
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  const bool json = utils::IsJSONOutput(c);
  if (!json) {
    utils::SayProgress(UI, Context,
                       "Listing Connection for gateway {{.GatewayID}} and connection {{.ConnectionID}} under account "
                       "{{.AccountName}} as user {{.Username}}...",
                       Ids(gateway_id, id));
  }
  // The gateway and connection IDs go into the request as typed; only the copies meant for the
  // terminal are changed by Ids.
  auto got = Client->GetVeloraGatewaysGatewayIDConnectionsID({.GatewayID = gateway_id, .ID = id, .Version = Version});
  if (!got) return utils::FailGotError(got.error(), UI);
  return Show(UI, got->Payload, json);
}

util::Error Connection::Create(cli::Context& c) {
  if (auto err = NeedArguments(c, 1)) return err;
  const std::string& gateway_id = c.Args()[0];
  const auto name = utils::GetName(c);
  const std::string network_id = utils::GetNetworkId(c);
  const auto network_type = utils::GetNetworkType(c);
  const std::string network_account_id = utils::GetNetworkAccountID(c);
  const bool json = utils::IsJSONOutput(c);
  // Both options are checked before the first request, so a wrong one costs no network call and no
  // question. When both are wrong, only the name is reported.
  if (!name) return utils::FailWithError(name.error().text(), UI);
  if (!network_type) return utils::FailWithError(network_type.error().text(), UI);

  // The gateway's account is looked up only when a network ID or a network account was given; with
  // neither, the command goes straight on to the creation request without a question.
  if (!network_id.empty() || !network_account_id.empty()) {
    auto gateway_account = ReadGatewayAccount(Context, UI, gateway_id, Version);
    if (!gateway_account) return utils::FailGotError(gateway_account.error(), UI);
    // Asked before the creation request, so a no or an unreadable answer returns with nothing
    // created. JSON output does not skip the question, it only moves it to the other stream.
    if (IsCrossAccount(*gateway_account, network_id, network_account_id)) {
      // With JSON output, standard output carries the one document: the dialogue goes to the error stream.
      const auto on_err_out = json ? UI.OnErrOut() : nullptr;
      kit::terminal::UI& dialogue = on_err_out ? *on_err_out : UI;
      dialogue.Warn(T("Cross Account Warning Header"));
      dialogue.Say(T("Cross Account Creation Warning Message"));
      if (auto answer = Confirmed(dialogue, T("Approval Warning Confirmation")); !answer.proceed) return answer.result;
    }
  }

  if (!json) {
    utils::SayProgress(UI, Context,
                       "Creating connection for GatewayID:{{.GatewayID}} under account {{.AccountName}} as user "
                       "{{.Username}}...",
                       Ids(gateway_id));
  }
  // The network fields are sent even when their options were left out, then as empty strings.
  auto created = Client->PostVeloraGatewaysGatewayIDConnections({.Body = {.Name = *name,
                                                                          .NetworkAccountID = network_account_id,
                                                                          .NetworkID = network_id,
                                                                          .NetworkType = *network_type},
                                                                 .GatewayID = gateway_id,
                                                                 .Version = Version});
  if (!created) return utils::FailGotError(created.error(), UI);
  return Show(UI, created->Payload, json);
}

util::Error Connection::Delete(cli::Context& c) {
  if (auto err = NeedArguments(c, 2)) return err;
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  // Only "force" skips the question. The JSON option is not read in this command, so its progress
  // line and closing sentence are always text.
  if (!c.Bool("force")) {
    // The ID goes into this sentence without passing through Ids, so it is made safe for the
    // terminal here, and again in the closing message.
    const auto question = T("This will delete connection {{.ConnectionID}} and cannot be undone. Continue [y/N] ?",
                            {{"ConnectionID", util::SafeText(id)}});
    if (auto answer = Confirmed(UI, question); !answer.proceed) return answer.result;
  }
  utils::SayProgress(
      UI, Context,
      "Deleting connection {{.ConnectionID}} on gateway {{.GatewayID}} under account {{.AccountName}} as user "
      "{{.Username}}...",
      Ids(gateway_id, id));
  auto deleted =
      Client->DeleteVeloraGatewaysGatewayIDConnectionsID({.GatewayID = gateway_id, .ID = id, .Version = Version});
  if (!deleted) return utils::FailGotError(deleted.error(), UI);
  UI.Ok();
  UI.Say(T("Connection {{.ConnectionID}} is deleted.", {{"ConnectionID", util::SafeText(id)}}));
  return {};
}

util::Error Connection::Set(cli::Context& c) {
  if (auto err = NeedArguments(c, 2)) return err;
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  // The usage line shows the name in brackets, yet an update without one has nothing to change.
  const auto name = utils::GetName(c);
  // Returns before the progress line, so no update is announced that will not be sent.
  if (!name) return utils::FailWithError(name.error().text(), UI);
  const bool json = utils::IsJSONOutput(c);
  if (!json) {
    utils::SayProgress(
        UI, Context,
        "Updating connection {{.ConnectionID}} on gateway {{.GatewayID}} under account {{.AccountName}} as user "
        "{{.Username}}...",
        Ids(gateway_id, id));
  }
  // The name is the only field set in the body, so it is the only property this command asks to
  // change.
  auto updated = Client->PatchVeloraGatewaysGatewayIDConnectionsID(
      {.Body = {.Name = *name}, .GatewayID = gateway_id, .ID = id, .Version = Version});
  if (!updated) return utils::FailGotError(updated.error(), UI);
  return Show(UI, updated->Payload, json);
}

util::Error Connection::Approve(cli::Context& c) {
  // Both arguments are required up front although only the gateway is used before the question:
  // the user is not asked to approve something that then fails for a missing ID, and Answer
  // indexes both without a check of its own.
  if (auto err = NeedArguments(c, 2)) return err;
  const std::string& gateway_id = c.Args()[0];
  // The owner is shown where the request comes from before being asked to let it in.
  auto account = ReadGatewayAccount(Context, UI, gateway_id, Version);
  // Without the account the warning could not say where the request comes from, so a failed lookup
  // ends the command instead of asking anyway.
  if (!account) return utils::FailGotError(account.error(), UI);
  UI.Warn(T("Approval Warning Header"));
  UI.Say(T("Approval Warning Message",
           {{"AccountID", util::SafeText(*account)}, {"GatewayID", util::SafeText(gateway_id)}}));
  if (auto answer = Confirmed(UI, T("Approval Warning Confirmation")); !answer.proceed) return answer.result;

  return Answer(c, "approve",
                "Approving connection {{.ConnectionID}} on gateway {{.GatewayID}} under account {{.AccountName}} as "
                "user {{.Username}}...",
                "Approval submitted for connection {{.ConnectionID}}.");
}

util::Error Connection::Reject(cli::Context& c) {
  // Unlike Approve, this neither looks up the account nor asks; the count check is still needed
  // here because Answer relies on it.
  if (auto err = NeedArguments(c, 2)) return err;
  return Answer(c, "reject",
                "Rejecting connection {{.ConnectionID}} on gateway {{.GatewayID}} under account {{.AccountName}} as "
                "user {{.Username}}...",
                "Rejection submitted for connection {{.ConnectionID}}.");
}

// The common end of Approve and Reject, which must have checked for two arguments. `action` is
// sent to the service as it is, while `progress` and `submitted` are message templates filled with
// the IDs.
util::Error Connection::Answer(cli::Context& c, const std::string& action, std::string_view progress,
                               std::string_view submitted) {
  const std::string& gateway_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  utils::SayProgress(UI, Context, progress, Ids(gateway_id, id));
  auto done = Client->PostVeloraGatewaysGatewayIDConnectionsIDActions(
      {.Body = {.Action = action}, .GatewayID = gateway_id, .ID = id, .Version = Version});
  // The response is checked only for failure and nothing from it is shown, so the closing sentence
  // says that the answer was submitted, not what state the connection is in now.
  if (!done) return utils::FailGotError(done.error(), UI);
  UI.Ok();
  UI.Say(T(submitted, {{"ConnectionID", util::SafeText(id)}}));
  return {};
}

}  // namespace vg::plugin::commands::connections
