// The connection commands end to end: the real binary against a fake service on 127.0.0.1, with
// a logged-in session in a temporary configuration directory.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/http_server.hpp"
#include "support/process.hpp"
#include "support/session.hpp"
#include "support/temp_dir.hpp"

namespace vg::test {
namespace {

// Drives the connection commands through the real binary and checks both sides of each run: what
// the user sees on the two output streams, and which requests reach a local fake service. A test
// prepares replies first, either queued in order or computed by a handler, then runs a command and
// compares status, text and the recorded calls. The constants and table builder hold the texts
// several tests expect. Requests add up over the runs of one test, so later expectations include
// the earlier calls.
constexpr const char* kOwnAccount = "acc-own";
constexpr const char* kGatewayJson =
    R"({"id":"G1","crn":"crn:v1:public:vg:global:a/acc-own::gateway:G1","name":"gw","status":"available"})";
constexpr const char* kConnectionJson =
    R"({"id":"C1","name":"c1","network_id":"NET","network_type":"vpc","status":"attached"})";

// The account sits in the "a/" segment, as it does in the gateway's own CRN. VpcCrn("acc-own")
// therefore names the account in kGatewayJson, and another value makes the request a cross-account
// one.
std::string VpcCrn(const std::string& account) { return "crn:v1:public:is:us-south:a/" + account + "::vpc:r1"; }

// Expected rendering of kConnectionJson, with the network ID left open. Values start after the
// widest label plus three spaces: "Connection ID" has 13 characters, so column 16, and "Name" gets
// 12 spaces. The blank first line is a header padded to the same widths.
std::string ConnectionTable(const std::string& network_id) {
  return "                   \n"
         "Name            c1   \n"
         "NetworkID       " +
         network_id +
         "   \n"
         "Network Type    vpc   \n"
         "Connection ID   C1   \n"
         "Status          attached   \n";
}

// Ends the progress line of every command that contacts the service in text mode; JSON mode prints
// no such line.
const std::string kProgressTail = " under account Test Account as user user@example.com...\n";
const std::string kCrossWarning =
    "Be aware that after you connect a velora gateway to a network in another account, all resources connected to "
    "that velora gateway are accessible from the other network. Make sure that this is a trusted account. Use of "
    "ACLs, security groups, or other network services to control traffic flow are highly recommended. For more "
    "information, see: https://cloud.kavex.example/docs/vpc?topic=vpc-security-in-your-vpc \n";
const std::string kQuestion = "Continue [y/N] ?> ";

class Connections : public ::testing::Test {
 protected:
  // A logged-in session is in place before each test, so the pre-checks pass. Tests about
  // languages write the file again with another locale.
  void SetUp() override { WriteConfig(dir_.path(), SessionConfig()); }

  // Takes the environment by value so that the endpoint can be added to it. The endpoint is set
  // last and so replaces an entry of the same name from the caller; each run reaches the fake
  // service.
  ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "",
                    std::map<std::string, std::optional<std::string>> env = {}) {
    env["KAVEXCLOUD_VG_API_ENDPOINT"] = server_.URL();
    return RunVgCli(args, SessionEnv(dir_.path(), std::move(env), input));
  }

  // "METHOD target" of every request the fake service received.
  std::vector<std::string> Calls() const {
    // Keeps the order of arrival, so comparing the whole list proves both the sequence and that
    // nothing else was sent.
    std::vector<std::string> calls;
    for (const auto& r : server_.Requests()) calls.push_back(r.Method + " " + r.Target);
    return calls;
  }

  // Creates with the network given as `network_args`, a gateway in kOwnAccount and a service
  // that answers the read and the creation.
  ProcessResult Create(const std::vector<std::string>& network_args, const std::string& input = "", bool json = false) {
    // The method alone decides the reply: a GET is taken as the gateway read, anything else as the
    // creation. A handler, unlike queued replies, serves runs that send one request as well as
    // those that send two.
    server_.SetHandler([](const RecordedRequest& r) {
      if (r.Method == "GET") return Reply::Json(200, kGatewayJson);
      return Reply::Json(201, kConnectionJson);
    });
    // Name and type are always given, so a run passes the required-option check and differs only
    // in its network reference, answer and output mode.
    std::vector<std::string> args = {"connection-create", "G1", "--name", "c1", "--network-type", "vpc"};
    args.insert(args.end(), network_args.begin(), network_args.end());
    if (json) args.insert(args.end(), {"--output", "json"});
    return Run(args, input);
  }

  // The test framework builds a new fixture for each test, so the directory and the request
  // history start empty.
  TempDir dir_;
  HttpServer server_;
};

// The read that comes before a creation or an approval; its reply supplies the account of the
// gateway.
const std::string kGatewayRead = "GET /v1/velora_gateways/G1?version=2020-03-31";
const std::string kCreateCall = "POST /v1/velora_gateways/G1/connections?version=2020-03-31";

TEST_F(Connections, CreateInTheGatewaysOwnAccountAsksNothing) {
  const auto r = Create({"--network-id", VpcCrn(kOwnAccount)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The table shows NET although a CRN was passed: the rows come from the service's reply, not
  // from the command line.
  EXPECT_EQ(r.out, "Creating connection for gateway G1" + kProgressTail + "OK\n" + ConnectionTable("NET"));
  EXPECT_EQ(Calls(), (std::vector<std::string>{kGatewayRead, kCreateCall}));
  // The CRN is posted whole; its account part is used for the comparison and not cut out of the
  // request.
  EXPECT_EQ(server_.LastRequest().Body,
            R"({"name":"c1","network_id":")" + VpcCrn(kOwnAccount) + R"(","network_type":"vpc"})");
}

TEST_F(Connections, CreateInAnotherAccountWarnsAndAnsweredNoCreatesNothing) {
  // A bare Enter counts as no, as the capital N in the question promises. Declining is not an
  // error, hence status 0.
  for (const std::string answer : {"n\n", "\n"}) {
    const auto r = Create({"--network-id", VpcCrn("acc-other")}, answer);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Cross account connection request\n");
    // The answer appears in the expected output because the program writes it after the question;
    // piped input has no terminal to echo it.
    EXPECT_EQ(r.out, kCrossWarning + kQuestion + answer + "Aborted.\n");
  }
  // One read for each of the two passes and no POST: the question comes after the read and before
  // the creation.
  EXPECT_EQ(Calls(), (std::vector<std::string>{kGatewayRead, kGatewayRead}));
}

TEST_F(Connections, ClassicNetworkAccountIsComparedWithTheGateways) {
  // Here the account is given directly instead of inside a CRN, and the request carries
  // network_account_id with no network_id.
  const auto same = Create({"--network-account-id", kOwnAccount});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.err, "");
  EXPECT_EQ(same.out.rfind("Creating connection for gateway G1", 0), 0u) << same.out;
  EXPECT_EQ(server_.LastRequest().Body, R"({"name":"c1","network_account_id":"acc-own","network_type":"vpc"})");

  const auto other = Create({"--network-account-id", "acc-other"}, "y\n");
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.err, "Cross account connection request\n");
  EXPECT_EQ(other.out, kCrossWarning + kQuestion + "y\n" + "Creating connection for gateway G1" + kProgressTail +
                           "OK\n" + ConnectionTable("NET"));
  EXPECT_EQ(server_.LastRequest().Body, R"({"name":"c1","network_account_id":"acc-other","network_type":"vpc"})");
  // Both runs send the same pair of calls; the differing account adds a question, not a request.
  EXPECT_EQ(Calls(), (std::vector<std::string>{kGatewayRead, kCreateCall, kGatewayRead, kCreateCall}));
}

// With no network there is no account to compare, so the read is left out and the POST is the only
// call. The missing option is also absent from the body, not sent as an empty value.
TEST_F(Connections, CreateWithoutNetworkReferenceDoesNotReadTheGateway) {
  const auto r = Create({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Calls(), (std::vector<std::string>{kCreateCall}));
  EXPECT_EQ(server_.LastRequest().Body, R"({"name":"c1","network_type":"vpc"})");
}

// A script reads standard output as one JSON document; the dialogue goes to standard error.
TEST_F(Connections, CreateInJsonModeAsksOnTheErrorStream) {
  // The full word is accepted as well as the single letter.
  const auto yes = Create({"--network-id", VpcCrn("acc-other")}, "yes\n", true);
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_EQ(yes.err, "Cross account connection request\n" + kCrossWarning + kQuestion + "yes\n");
  // Parsing with exceptions off yields a discarded value on bad input. The assertion ends the test
  // there and prints the raw text, before the comparison. Comparing parsed values ignores spacing
  // and key order.
  const auto document = nlohmann::json::parse(yes.out, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << yes.out;
  EXPECT_EQ(document, nlohmann::json::parse(kConnectionJson));

  const auto no = Create({"--network-id", VpcCrn("acc-other")}, "n\n", true);
  EXPECT_EQ(no.status, 0) << no.err;
  // A declined request leaves standard output empty, so a script finds no document at all rather
  // than a message it cannot parse.
  EXPECT_EQ(no.out, "");
  EXPECT_EQ(no.err, "Cross account connection request\n" + kCrossWarning + kQuestion + "n\nAborted.\n");
  EXPECT_EQ(Calls(), (std::vector<std::string>{kGatewayRead, kCreateCall, kGatewayRead}));
}

// A missing option gives status 1 with the message on standard output, unlike a wrong number of
// IDs, which gives status 2 with the message on standard error. Asking for JSON output changes
// neither the text nor the stream.
TEST_F(Connections, CreateAndUpdateWithoutRequiredOptionsFailBeforeAnyRequest) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"connection-create", "G1", "--network-type", "vpc", "--network-id", "x"}, "Flag '--name' is required."},
      {{"connection-create", "G1", "--name", "c1", "--network-id", "x"}, "Flag '--network-type' is required."},
      {{"connection-update", "G1", "C1"}, "Flag '--name' is required."},
      {{"connection-update", "G1", "C1", "--output", "json"}, "Flag '--name' is required."},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "FAILED\nIncorrect Usage: " + c.message + "\n\n");
    EXPECT_EQ(r.err, "");
  }
  // Covers all the cases above: the check precedes even the gateway read that a network reference
  // would cause.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// Too many IDs are refused like too few, and -f on a deletion does not skip the count. The message
// goes to standard error while the command's usage text goes to standard output.
TEST_F(Connections, WrongNumberOfArgumentsIsAUsageError) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"connections"}, "GATEWAY_ID is required."},
      {{"connection-create", "G1", "C1", "--name", "n", "--network-type", "vpc"}, "GATEWAY_ID is required."},
      {{"connection", "G1"}, "GATEWAY_ID and CONNECTION_ID are required."},
      {{"connection-delete", "G1", "C1", "C2", "-f"}, "GATEWAY_ID and CONNECTION_ID are required."},
      {{"connection-approve", "G1"}, "GATEWAY_ID and CONNECTION_ID are required."},
      {{"connection-reject"}, "GATEWAY_ID and CONNECTION_ID are required."},
      {{"connection-update", "G1", "--name", "n"}, "GATEWAY_ID and CONNECTION_ID are required."},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, "FAILED\nIncorrect Usage: " + c.message + "\n\n") << c.args[0];
    // The first argument is the command name, so each case must show the usage of its own command.
    EXPECT_NE(r.out.find("kavexcloud vg " + c.args[0] + " GATEWAY_ID"), std::string::npos) << r.out;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// The session's language throughout: the kit's marker, the plug-in's sentence with its
// conjunction, the question with its hint after the language's own question mark.
TEST_F(Connections, UsageErrorsAndQuestionsReadInOneLanguage) {
  const struct {
    std::string stored;
    std::string usage;
    std::string question;
  } cases[] = {
      {"de_DE", "FEHLGESCHLAGEN\nFalsche Verwendung: GATEWAY_ID und CONNECTION_ID sind erforderlich.\n\n",
       "Die Verbindung C1 wird unwiderruflich gelöscht. Fortfahren? [y/N]> \nAbgebrochen.\n"},
      {"es_MX.UTF-8", "FALLO\nUso incorrecto: GATEWAY_ID y CONNECTION_ID son obligatorios.\n\n",
       "Se eliminará la conexión C1. Esta acción no se puede deshacer. ¿Desea continuar? [y/N]> \nCancelado.\n"},
      {"ja_JP", "失敗\n使用法が正しくありません: GATEWAY_ID と CONNECTION_ID は必須です。\n\n",
       "接続 C1 を削除します。この操作は元に戻せません。続行しますか? [y/N]> \n中止しました。\n"},
      {"zh_Hant_TW", "失敗\n用法不正確：必須提供 GATEWAY_ID 和 CONNECTION_ID。\n\n",
       "這將刪除連線 C1，且無法復原。要繼續嗎？[y/N]> \n已取消。\n"},
  };
  for (const auto& c : cases) {
    // The stored locales differ in form on purpose of coverage: with a region, with a character
    // set suffix, and with a script between language and region. Each must lead to its language's
    // texts.
    WriteConfig(dir_.path(), SessionConfig({{"Locale", c.stored}}));
    const auto usage = Run({"connection-approve", "G1"});
    EXPECT_EQ(usage.status, 2) << c.stored;
    EXPECT_EQ(usage.err, c.usage) << c.stored;
    // The blank line declines the deletion, so the whole dialogue including the abort message is
    // compared, and no request follows.
    const auto no = Run({"connection-delete", "G1", "C1"}, "\n");
    EXPECT_EQ(no.status, 0) << c.stored;
    EXPECT_EQ(no.out, c.question) << c.stored;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(Connections, ShowPrintsOnlyTheRowsThatHaveValues) {
  // The reply has no network ID, network account or request status, and the table must omit those
  // rows instead of printing them empty.
  server_.Enqueue(Reply::Json(200, R"({"id":"C1","name":"c1","network_type":"classic","status":"attached"})"));
  const auto bare = Run({"connection", "G1", "C1"});
  EXPECT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, "Listing Connection for gateway G1 and connection C1" + kProgressTail +
                          "OK\n"
                          "                   \n"
                          "Name            c1   \n"
                          "Network Type    classic   \n"
                          "Connection ID   C1   \n"
                          "Status          attached   \n");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"GET /v1/velora_gateways/G1/connections/C1?version=2020-03-31"}));

  server_.Enqueue(Reply::Json(200, R"({"id":"C1","name":"c1","network_account_id":"acc-9","network_id":"N",)"
                                   R"("network_type":"classic","request_status":"pending","status":"pending"})"));
  const auto full = Run({"connection", "G1", "C1"});
  // Skips the progress line, which the first half has already checked, by starting three
  // characters past the start of "OK" and its newline. The longest label is now "Network Account
  // ID" with 18 characters, so values move to column 21.
  EXPECT_EQ(full.out.substr(full.out.find("OK\n") + 3),
            "                        \n"
            "Name                 c1   \n"
            "NetworkID            N   \n"
            "Network Account ID   acc-9   \n"
            "Network Type         classic   \n"
            "Connection ID        C1   \n"
            "Status               pending   \n"
            "Request Status       pending   \n");
}

TEST_F(Connections, TableLabelsFollowTheSessionLocale) {
  WriteConfig(dir_.path(), SessionConfig({{"Locale", "de_DE"}}));
  server_.Enqueue(Reply::Json(200, R"({"id":"C1","name":"c1","network_type":"classic","status":"attached"})"));
  const auto r = Run({"connection", "G1", "C1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Column widths follow the translated labels: "Verbindungs-ID" has 14 characters, so values
  // start at column 17 and "Netzwerktyp" gets six spaces.
  EXPECT_NE(r.out.find("\nNetzwerktyp      classic   \nVerbindungs-ID   C1   \n"), std::string::npos) << r.out;
}

TEST_F(Connections, ListPagesThroughEveryConnection) {
  // The link names a host other than the fake service. Only its start value may be used, since the
  // second request has to arrive at the configured endpoint.
  server_.Enqueue(
      Reply::Json(200, R"({"connections":[)" + std::string(kConnectionJson) +
                           R"(],"next":{"href":"http://x/v1/velora_gateways/G1/connections?start=a%2Fb"}})"));
  server_.Enqueue(Reply::Json(200, R"({"connections":[{"id":"C2","name":"c2","network_type":"vpc","status":"x"}]})"));
  const auto r = Run({"connections", "G1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Listing connections for gateway G1" + kProgressTail + "OK\n" + ConnectionTable("NET"), 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("Connection ID   C2   \n"), std::string::npos) << r.out;
  // The start value arrives as a%2Fb, as it stood in the link. Escaping it a second time would
  // give a%252Fb and ask for a different page.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"GET /v1/velora_gateways/G1/connections?version=2020-03-31",
                                      "GET /v1/velora_gateways/G1/connections?start=a%2Fb&version=2020-03-31"}));
}

TEST_F(Connections, ListStopsWhenTheServiceLinksBackToAPageAlreadyRead) {
  // Builds a cycle. The first request has no start and is sent on to b, b leads to a, and a leads
  // back to b, which has been read, so the run ends after three requests.
  server_.SetHandler([](const RecordedRequest& r) {
    const std::string next = r.Query.find("start=b") != std::string::npos ? "a" : "b";
    return Reply::Json(200, R"({"connections":[],"next":{"href":"http://x/c?start=)" + next + R"("}})");
  });
  const auto r = Run({"connections", "G1", "--output", "json"});
  EXPECT_EQ(r.status, 0);
  // Pages without entries still give a valid empty array, and the repeated link is not reported as
  // a failure.
  EXPECT_EQ(r.out, "[]");
  EXPECT_EQ(server_.RequestCount(), 3u);
}

TEST_F(Connections, ListWithNoneFound) {
  server_.Enqueue(Reply::Json(200, R"({"connections":[]})"));
  const auto json = Run({"connections", "G1", "--output", "json"});
  EXPECT_EQ(json.status, 0);
  // An empty result is an empty array with no newline after it; the sentence for people appears in
  // text mode only.
  EXPECT_EQ(json.out, "[]");
  EXPECT_EQ(json.err, "");

  server_.Enqueue(Reply::Json(200, R"({"connections":[]})"));
  const auto text = Run({"connections", "G1"});
  EXPECT_EQ(text.out,
            "Listing connections for gateway G1" + kProgressTail + "OK\nNo gateway connections were found.\n");
}

// Standard error gets the general sentence naming the operation, and standard output gets the
// service's own message. Both carry the FAILED marker, also in JSON mode.
TEST_F(Connections, ListFailureIsReportedOnBothStreams) {
  server_.Enqueue(Reply::Json(404, R"({"errors":[{"code":"not_found","message":"Gateway not found"}]})"));
  const auto r = Run({"connections", "G1", "--output", "json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "FAILED\nFailed to list connections.\n\n");
  EXPECT_EQ(r.out.rfind("FAILED\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Gateway not found"), std::string::npos) << r.out;
}

TEST_F(Connections, ApproveShowsTheRequestersAccountAndAsks) {
  // Serves both runs: the GET returns the gateway whose CRN holds the account shown in the
  // warning, and the POST gets an empty 204.
  server_.SetHandler(
      [](const RecordedRequest& r) { return r.Method == "GET" ? Reply::Json(200, kGatewayJson) : Reply::Empty(204); });
  const auto no = Run({"connection-approve", "G1", "C1"}, "no\n");
  EXPECT_EQ(no.status, 0) << no.err;
  EXPECT_EQ(no.err, "Approve connection request\n");
  EXPECT_EQ(no.out.rfind("Carefully examine the originating account identifier acc-own and gateway identifier G1 to "
                         "ensure",
                         0),
            0u)
      << no.out;
  EXPECT_NE(no.out.find("from unknown sources.  If the request"), std::string::npos);
  EXPECT_NE(no.out.find("topic=vpc-security-in-your-vpc \n" + kQuestion + "no\nAborted.\n"), std::string::npos)
      << no.out;
  // Declining leaves the gateway read as the only call; no action was posted.
  EXPECT_EQ(Calls(), (std::vector<std::string>{kGatewayRead}));

  const auto yes = Run({"connection-approve", "G1", "C1"}, "y\n");
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_NE(yes.out.find(kQuestion + "y\nApproving connection C1 on gateway G1" + kProgressTail +
                         "OK\nApproval submitted for connection C1.\n"),
            std::string::npos)
      << yes.out;
  // The second run adds another read and then the POST, so the last recorded request is the
  // action.
  const auto action = server_.LastRequest();
  EXPECT_EQ(action.Method + " " + action.Target,
            "POST /v1/velora_gateways/G1/connections/C1/actions?version=2020-03-31");
  EXPECT_EQ(action.Body, R"({"action":"approve"})");
}

TEST_F(Connections, ApproveFailsBeforeAnyWarningWhenTheGatewayCannotBeRead) {
  server_.Enqueue(Reply::Json(404, R"({"errors":[{"code":"not_found","message":"Gateway not found"}]})"));
  // The input already holds a yes. If the command went on after the failed read, it would post the
  // approval, and the call list below would show it.
  const auto r = Run({"connection-approve", "G1", "C1"}, "y\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("FAILED\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Gateway not found"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Carefully"), std::string::npos) << r.out;
  EXPECT_EQ(Calls(), (std::vector<std::string>{kGatewayRead}));
}

// No gateway read and no question: the single queued reply is enough, and no input is supplied.
// Rejecting uses the same address as approving; the action in the body is the difference.
TEST_F(Connections, RejectAsksNothing) {
  server_.Enqueue(Reply::Empty(204));
  const auto r = Run({"connection-reject", "G1", "C1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Rejection connection C1 on gateway G1" + kProgressTail + "OK\nRejection submitted for connection C1.\n");
  const auto action = server_.LastRequest();
  EXPECT_EQ(action.Method + " " + action.Target,
            "POST /v1/velora_gateways/G1/connections/C1/actions?version=2020-03-31");
  EXPECT_EQ(action.Body, R"({"action":"reject"})");
}

TEST_F(Connections, DeleteAsksUnlessForced) {
  server_.Enqueue(Reply::Empty(204));
  // The parser puts the flag aside and keeps the IDs in their order.
  const auto forced = Run({"connection-delete", "G1", "-f", "C1"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "Deleting connection C1 on gateway G1" + kProgressTail + "OK\nConnection C1 is deleted.\n");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"DELETE /v1/velora_gateways/G1/connections/C1?version=2020-03-31"}));

  const auto no = Run({"connection-delete", "G1", "C1"}, "\n");
  EXPECT_EQ(no.status, 0);
  // Compared whole, so it also proves that no progress line is printed once the deletion is
  // declined.
  EXPECT_EQ(no.out, "This will delete connection C1 and cannot be undone. Continue [y/N] ?> \nAborted.\n");

  // An answer that is neither yes nor no is an error with status 1, whereas a clear no ends with
  // status 0. In both cases nothing is deleted.
  const auto unreadable = Run({"connection-delete", "G1", "C1"}, "maybe\n");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err, "");
  // The one request is the forced deletion from the first run; the two later runs sent none.
  EXPECT_EQ(server_.RequestCount(), 1u);
}

TEST_F(Connections, UpdateRenames) {
  server_.Enqueue(Reply::Json(200, kConnectionJson));
  const auto r = Run({"connection-update", "G1", "C1", "--name", "c1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Updating connection C1 on gateway G1" + kProgressTail + "OK\n" + ConnectionTable("NET"));
  const auto patch = server_.LastRequest();
  EXPECT_EQ(patch.Method + " " + patch.Target, "PATCH /v1/velora_gateways/G1/connections/C1?version=2020-03-31");
  // The body holds only the changed field.
  EXPECT_EQ(patch.Body, R"({"name":"c1"})");
}

// A cross-account connection's name is chosen by someone else: nothing the service or the
// command line sends may drive the terminal, while JSON keeps the exact value.
TEST_F(Connections, ForeignTextCannotDriveTheTerminal) {
  // Looks for escape, bell and U+009B, which is the two bytes C2 9B in UTF-8 and acts as escape
  // plus "[" in one character. Checking for escape alone would miss it.
  const auto no_controls = [](const std::string& text) {
    return text.find('\x1b') == std::string::npos && text.find('\x07') == std::string::npos &&
           text.find("\xc2\x9b") == std::string::npos;
  };
  const std::string hostile = R"(\u001b]0;owned\u0007\u001b[2J\u009b31m)";
  const std::string connection = R"({"id":"C1","name":")" + hostile + R"(","network_type":"vpc","status":"x"})";

  server_.Enqueue(Reply::Json(200, connection));
  const auto table = Run({"connection", "G1", "C1"});
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_TRUE(no_controls(table.out)) << table.out;
  // The printable part must survive: dropping the whole name would also pass the check above but
  // hide the value.
  EXPECT_NE(table.out.find("owned"), std::string::npos) << table.out;

  // The program's own colours still reach the terminal.
  server_.Enqueue(Reply::Json(200, connection));
  const auto coloured = Run({"connection", "G1", "C1"}, "", {{"KAVEXCLOUD_COLOR", "true"}});
  // With colours on, escape characters are expected, so no_controls cannot be used here. The test
  // looks for the program's own colour around the gateway ID and for the absence of the sequence
  // that opens the name.
  EXPECT_NE(coloured.out.find("gateway \x1b[36;1mG1\x1b[0m"), std::string::npos) << coloured.out;
  EXPECT_EQ(coloured.out.find("\x1b]"), std::string::npos) << coloured.out;

  server_.Enqueue(Reply::Json(200, connection));
  const auto json = Run({"connection", "G1", "C1", "--output", "json"});
  // JSON output writes these characters as escapes, so a reader gets the exact name back while the
  // raw bytes stay off the screen.
  EXPECT_NE(json.out.find(R"("name": "\u001b]0;owned\u0007\u001b[2J)"), std::string::npos) << json.out;

  // The same text inside an error message takes another path to the screen, and is checked there
  // too.
  server_.Enqueue(Reply::Json(404, R"({"errors":[{"code":"x","message":"bad )" + hostile + R"("}]})"));
  const auto failed = Run({"connection-reject", "G1", "C1"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("Error message: bad "), std::string::npos) << failed.out;
  EXPECT_TRUE(no_controls(failed.out)) << failed.out;

  // Here the escape is a real byte in the argument, not a JSON escape. The question repeats the
  // ID, so it has to be cleaned before anything is sent.
  const std::string id = "C\x1b[2J1";
  const auto asked = Run({"connection-delete", "G1", id}, "n\n");
  EXPECT_EQ(asked.status, 0);
  EXPECT_TRUE(no_controls(asked.out)) << asked.out;
  EXPECT_NE(asked.out.find("Aborted."), std::string::npos) << asked.out;

  // Such an ID goes into the request escaped, as one path segment; the refusal shows harmlessly.
  server_.Enqueue(Reply::Json(404, R"({"errors":[{"message":"no such connection"}],"trace":"t"})"));
  const auto refused = Run({"connection", "G1", id});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(no_controls(refused.out)) << refused.out;
  // Three shows, one rejection and this refused show make five; the declined deletion sent
  // nothing.
  EXPECT_EQ(server_.RequestCount(), 5u);
  // The escape byte becomes %1B and the bracket %5B, while the printable characters of the ID stay
  // as they are.
  EXPECT_EQ(server_.LastRequest().Target, "/v1/velora_gateways/G1/connections/C%1B%5B2J1?version=2020-03-31");
}

}  // namespace
}  // namespace vg::test
