// Every command's main path as a user runs it: logged in through the host, against the simulator.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "journeys/journey.hpp"

namespace vg::test::journeys {
namespace {

using nlohmann::json;

// Fails the test with the run's output unless it ended with `status` and printed every part.
void Expect(const ProcessResult& r, int status, const std::vector<std::string>& parts) {
  // These checks do not stop the calling test, so a caller that needs a value from the output
  // asserts on it separately.
  EXPECT_EQ(r.status, status) << r.out << r.err;
  // Parts are looked up in standard output; the error stream is printed for diagnosis but never
  // searched. An empty list checks the status alone.
  for (const auto& part : parts) EXPECT_TRUE(Has(r.out, part)) << "missing '" << part << "' in:\n" << r.out << r.err;
}

TEST_F(Journey, LocationsAreListedAndShown) {
  StartSim();
  const std::string home = Login();

  const ProcessResult table = Vg(home, {"locations"});
  Expect(table, 0, {"Listing Velora Service locations under account Sim Account as user user@example.com...\nOK\n"});
  const json list = JsonOf(Vg(home, {"locations", "--output", "json"}).out);
  // Guards the loop below, which would pass without checking anything on an empty list.
  ASSERT_TRUE(list.is_array() && list.size() >= 2) << list;
  for (const auto& location : list) {
    // The newline before and the space after make this match a whole first-column cell: a row for
    // na-south-2 would not count as na-south.
    EXPECT_TRUE(Has(table.out, "\n" + location["name"].get<std::string>() + " ")) << location;
  }

  const ProcessResult one = Vg(home, {"location", "na-south"});
  Expect(one, 0, {"Fetching information for location:na-south", "Local Connection Locations:"});
  // Rows collects Name rows from the whole output, so the location's own name and those of its
  // connection locations arrive in one vector: three values, with na-south there twice.
  EXPECT_EQ(Rows(one.out, "Name"), (std::vector<std::string>{"na-south", "na-south", "na-east"}));
  EXPECT_EQ(JsonOf(Vg(home, {"location", "na-south", "--output", "json"}).out)["billing_location"], "na");

  Expect(Vg(home, {"location", "atlantis"}), 1, {"FAILED\n", "Trace ID: "});
}

// One gateway is carried through its life: the id printed by the create step feeds each later
// command, so the steps depend on their order.
TEST_F(Journey, AGatewayIsCreatedShownUpdatedAndDeleted) {
  StartSim();
  const std::string home = Login();

  const ProcessResult created =
      Vg(home, {"gateway-create", "--name", "journey-gw", "--location", "na-south", "--routing", "global"});
  Expect(created, 0, {"Creating gateway under account Sim Account as user user@example.com...\nOK\n"});
  const std::string id = Row(created.out, "GatewayID");
  // Row gives an empty string when the label is missing; stopping here keeps the later commands
  // from running with an empty id.
  ASSERT_FALSE(id.empty()) << created.out;
  EXPECT_TRUE(Has(Row(created.out, "CRN"), ":a/" + std::string(kSimUserAccount) + "::gateway:" + id));
  EXPECT_EQ(Row(created.out, "Routing"), "global");

  const ProcessResult shown = Vg(home, {"gateway", id});
  Expect(shown, 0, {});
  EXPECT_EQ(Row(shown.out, "Name"), "journey-gw");
  EXPECT_EQ(Row(shown.out, "Location"), "na-south");
  EXPECT_EQ(Row(shown.out, "Status"), "available");

  const ProcessResult updated = Vg(home, {"gateway-update", id, "--name", "journey-gw-2", "--routing", "local"});
  Expect(updated, 0, {});
  EXPECT_EQ(Row(updated.out, "Name"), "journey-gw-2");
  EXPECT_EQ(Row(updated.out, "Routing"), "local");
  const json listed = JsonOf(Vg(home, {"gateways", "--output", "json"}).out);
  // The simulator was started without seeded gateways, so the one created above is the whole list.
  // The assertion also guards the index below.
  ASSERT_EQ(listed.size(), 1u) << listed;
  EXPECT_EQ(listed[0]["name"], "journey-gw-2");
  // Passes when the member is false and also when it is left out, since the default is false.
  EXPECT_EQ(listed[0].value("global", false), false) << listed;

  // The input line answers the confirmation question; the next two runs check that the gateway is
  // gone both by id and from the list.
  Expect(Vg(home, {"gateway-delete", id}, "y\n"), 0, {"Gateway " + id + " is deleted."});
  Expect(Vg(home, {"gateway", id}), 1, {"FAILED\n", "Trace ID: "});
  Expect(Vg(home, {"gateways"}), 0, {"No gateways were found."});
}

// Lists are read page by page until the service gives no next link: gateways 50 at a time,
// connections and locations at the service's own page size.
TEST_F(Journey, ListsReachEveryRowAcrossPages) {
  StartSim({"--seed-gateways", "120", "--seed-connections", "16", "--page-size", "7"});
  const std::string home = Login();
  const json gateways = JsonOf(Vg(home, {"gateways", "--output", "json"}).out);
  ASSERT_TRUE(gateways.is_array() && !gateways.empty()) << gateways;
  // The connections case expects all 16 seeded connections under this first listed gateway.
  const std::string first_gateway = gateways[0]["id"];
  struct Case {
    std::vector<std::string> words;
    std::string label;  // of the table's row that names each member; empty for a column table
    std::string key;    // of each member in the JSON output
    std::size_t count;
    std::string path;  // of the list request
    // Pages for one full listing, rounded up: 120 gateways at 50 give 3, 16 connections at 7 give
    // 3, and 10 locations at 7 give 2.
    int pages;
  } cases[] = {
      {{"gateways"}, "GatewayID", "id", 120, "/v1/velora_gateways", 3},
      {{"connections", first_gateway},
       "Connection ID",
       "id",
       16,
       "/v1/velora_gateways/" + first_gateway + "/connections",
       3},
      {{"locations"}, "", "name", 10, "/v1/locations", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    int requests = 0;
    // Adds the matching log entries to the running total and then empties the log, so that the
    // second call does not count the first run's requests again.
    auto count_requests = [&] {
      const json log = json::parse(sim_->Admin("GET", "/requests").body, nullptr, false);
      for (const auto& entry : log) requests += entry.value("path", "") == c.path ? 1 : 0;
      sim_->Admin("DELETE", "/requests");
    };
    // Drops what earlier runs logged. The gateway listing before the loop alone took 3 requests,
    // which would turn the expected 6 of the first case into 9.
    sim_->Admin("DELETE", "/requests");

    const ProcessResult table = Vg(home, c.words);
    ASSERT_EQ(table.status, 0) << table.out << table.err;
    count_requests();
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"--output", "json"});
    const json list = JsonOf(Vg(home, words).out);
    count_requests();
    // The table run and the JSON run each read all pages: 6 requests for gateways, 6 for
    // connections and 4 for locations.
    EXPECT_EQ(requests, 2 * c.pages);

    ASSERT_TRUE(list.is_array()) << list;
    std::vector<std::string> from_json;
    for (const auto& member : list) from_json.push_back(member[c.key]);
    EXPECT_EQ(from_json.size(), c.count);
    // The set drops repeats, so a list of 120 with one id twice would pass the size check above
    // but give 119 here.
    EXPECT_EQ(std::set<std::string>(from_json.begin(), from_json.end()).size(), c.count) << "no member twice";
    if (!c.label.empty()) {
      EXPECT_EQ(Rows(table.out, c.label), from_json) << "the table holds the same members in the same order";
    } else {
      // Each search starts where the last name was found, so a name printed earlier than its place
      // in the JSON is not found. A repeated name would match the same spot again; the set check
      // covers that.
      std::size_t at = 0;
      for (const auto& name : from_json) {
        at = table.out.find("\n" + name + " ", at);
        ASSERT_NE(at, std::string::npos) << name << " in order in:\n" << table.out;
      }
    }
  }
}

TEST_F(Journey, ConnectionsInTheSameAccountAndRequestsToAnotherAccount) {
  StartSim();
  // Login makes a directory from the part of the address before the @, so the two sessions live
  // side by side and the directory passed to Vg decides which account acts.
  const std::string user = Login(kSimUser);
  const std::string owner = Login(kSimOwner);
  const std::string gw =
      Row(Vg(user, {"gateway-create", "--name", "journey-gw", "--location", "na-south"}).out, "GatewayID");
  ASSERT_FALSE(gw.empty());

  // Same account: attached at once, no question asked.
  const ProcessResult same = Vg(user, {"connection-create", gw, "--name", "own-vpc", "--network-type", "vpc",
                                       "--network-id", VpcCrn(kSimUserAccount, "na-south", "vpc-own")});
  Expect(same, 0, {"Creating connection for gateway " + gw});
  // This run was given no input, and the absence of the prompt shows that none was wanted.
  EXPECT_FALSE(Has(same.out, "Continue")) << same.out;
  EXPECT_EQ(Row(same.out, "Status"), "attached");
  const std::string own = Row(same.out, "Connection ID");

  // Another account's networks: the user is warned and asked, the connections wait as requests.
  std::map<std::string, std::string> requests;  // name -> id
  for (const std::string name : {"to-approve", "to-reject"}) {
    const ProcessResult r = Vg(user,
                               {"connection-create", gw, "--name", name, "--network-type", "vpc", "--network-id",
                                VpcCrn(kSimOwnerAccount, "na-south", "vpc-" + name)},
                               "y\n");
    Expect(r, 0, {"Continue [y/N]"});
    // Two separate fields that start out equal; they part ways once the owner approves, as the
    // outcomes below show.
    EXPECT_EQ(Row(r.out, "Status"), "pending") << r.out;
    EXPECT_EQ(Row(r.out, "Request Status"), "pending") << r.out;
    // Kept by name so that the owner's answers, the outcome checks and the final clean-up can each
    // find the right connection.
    requests[name] = Row(r.out, "Connection ID");
  }
  const ProcessResult listed = Vg(user, {"connections", gw});
  Expect(listed, 0, {"Listing connections for gateway " + gw});
  EXPECT_EQ(Rows(listed.out, "Name"), (std::vector<std::string>{"own-vpc", "to-approve", "to-reject"}));

  const ProcessResult renamed = Vg(user, {"connection-update", gw, own, "--name", "own-vpc-2"});
  Expect(renamed, 0, {});
  EXPECT_EQ(Row(renamed.out, "Name"), "own-vpc-2");
  // Read back in a new run, which shows that the service kept the name and that the update did not
  // merely echo it.
  EXPECT_EQ(Row(Vg(user, {"connection", gw, own}).out, "Name"), "own-vpc-2");

  // The network's owner answers, in a session of its own.
  Expect(Vg(owner, {"connection-approve", gw, requests["to-approve"]}, "y\n"), 0,
         {"under account Network Owner Account as user owner@example.com", "Approval submitted"});
  // Unlike the approval, the rejection is run without a confirming input line.
  Expect(Vg(owner, {"connection-reject", gw, requests["to-reject"]}), 0, {"Rejection submitted"});
  struct Outcome {
    std::string name, status, request_status;
  } outcomes[] = {{"to-approve", "attached", "approved"}, {"to-reject", "rejected", "rejected"}};
  // Read through the requester's session, so the owner's decision must be visible from the other
  // account. Approval gives attached with approved, while rejection gives rejected in both fields.
  for (const auto& o : outcomes) {
    const json c = JsonOf(Vg(user, {"connection", gw, requests[o.name], "--output", "json"}).out);
    EXPECT_EQ(c["status"], o.status) << c;
    EXPECT_EQ(c["request_status"], o.request_status) << c;
  }

  // A gateway with connections stays; once they are gone it can be deleted.
  Expect(Vg(user, {"gateway-delete", gw, "-f"}), 1, {"gateway_has_connections"});
  Expect(Vg(user, {"connection-delete", gw, own}, "y\n"), 0, {"Connection " + own + " is deleted."});
  // Removes the approved and the rejected connection alike; -f takes the place of the input line
  // used for the deletion above.
  for (const auto& [name, id] : requests) Expect(Vg(user, {"connection-delete", gw, id, "-f"}), 0, {"is deleted."});
  // The same command that was refused with gateway_has_connections now succeeds, so the
  // connections were what held the gateway.
  Expect(Vg(user, {"gateway-delete", gw, "-f"}), 0, {"Gateway " + gw + " is deleted."});
}

TEST_F(Journey, HelpListsTheCommandsUnderTheHostsName) {
  StartSim();
  const std::string home = Login();
  const ProcessResult all = Vg(home, {"help"});
  Expect(all, 0, {"kavexcloud vg command", "gateway-create", "connection-approve", "locations"});
  // Help for a single command must show its usage line with the host's name and the vg word in
  // front, as the user types it.
  Expect(Vg(home, {"help", "gateway-create"}), 0, {"kavexcloud vg gateway-create --name NAME --location LOCATION"});
}

}  // namespace
}  // namespace vg::test::journeys
