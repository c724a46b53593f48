// The gateway commands end to end: the real binary, a logged-in session and a fake service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "e2e/service_run.hpp"
#include "support/build_kind.hpp"

namespace vg::test {
namespace {

using json = nlohmann::ordered_json;

// Overlays `changes` on a complete gateway. A null value in `changes` removes the field, so
// `{{"resource_group", nullptr}}` gives a body without that key. A test that needs a literal JSON
// null has to assign it to the result afterwards.
json GatewayJson(const std::string& id, const json& changes = json::object()) {
  json gw = {
      {"created_at", "2020-03-31T12:08:05.732Z"},
      {"crn", "crn:v1:kavexcloud:public:vg:us-south:a/acc-1::gateway:" + id},
      {"global", true},
      {"id", id},
      {"location", "us-south"},
      {"name", "name-" + id},
      {"resource_group", {{"href", "https://resource.example/v2/rg-1"}, {"id", "rg-1"}}},
      {"status", "available"},
  };
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_null()) {
      gw.erase(it.key());
    } else {
      // Assigning to a key that already exists keeps its place, because the type is an ordered
      // JSON object. A key not in the base object is appended at the end.
      gw[it.key()] = it.value();
    }
  }
  return gw;
}

// The table of one gateway with its created row and its routing as given, colours off: a line
// of blanks, then each label padded to "Resource group ID" (17), three blanks, the value and
// three blanks.
std::string GatewayTable(const std::string& id, const std::string& created = "2020-03-31T12:08:05.732+00:00",
                         const std::string& routing = "global", const std::string& group = "rg-1") {
  // The first line is a row with an empty label and an empty value: 17 + 3 + 0 + 3 = 23 blanks.
  // Each later label is padded to 20 columns, so "GatewayID" (9) is followed by 11 blanks. If a
  // longer label is ever added, all of these widths change.
  return std::string(23, ' ') + "\n" + "GatewayID           " + id +
         "   \n"
         "CRN                 crn:v1:kavexcloud:public:vg:us-south:a/acc-1::gateway:" +
         id +
         "   \n"
         "Name                name-" +
         id +
         "   \n"
         "Routing             " +
         routing +
         "   \n"
         "Location            us-south   \n"
         "Created             " +
         created +
         "   \n"
         "Resource group ID   " +
         group +
         "   \n"
         "Status              available   \n";
}

// The complete stderr text when the number of IDs is wrong. Too many IDs give the same message as
// none, and the exit status is 2.
constexpr const char* kUsageGatewayID = "FAILED\nIncorrect Usage: GATEWAY_ID is required.\n\n";
// Unlike the missing-ID text, this one is expected on stdout, with an empty stderr and exit status
// 1.
constexpr const char* kBadRouting =
    "FAILED\nIncorrect Usage: Invalid value for option '--routing', only 'global | local' are permitted\n\n";

// Adds nothing to the base fixture; it gives these tests their suite name. GoogleTest constructs a
// fresh fixture object for each test, but within one test the recorded requests add up over
// several runs, which the counts below rely on.
class Gateways : public ServiceRun {};

TEST_F(Gateways, ListPagesThroughWithTheStartTokensAndPrintsInOrder) {
  // Pages of 50, 50 and 20; the tokens need escaping in the link and in the next request.
  server_.SetHandler([](const RecordedRequest& r) {
    // Without a known token the first page is served. The two tokens cannot be mistaken for each
    // other, since "t%2F100" does not contain "t%2F50".
    int from = 0;
    if (r.Query.find("start=t%2F50") != std::string::npos) from = 50;
    if (r.Query.find("start=t%2F100") != std::string::npos) from = 100;
    json page = {{"limit", 50}, {"velora_gateways", json::array()}};
    // The upper end is cut at 120, so the pages hold 0 to 49, 50 to 99 and 100 to 119.
    for (int i = from; i < std::min(from + 50, 120); ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "gw-%03d", i);
      page["velora_gateways"].push_back(GatewayJson(id));
    }
    // The last page carries no link, which ends the listing: from 0 the next start is 50, from 50
    // it is 100, and from 100 it would be 150, past the 120 gateways.
    if (from + 50 < 120) {
      page["next"] = {
          {"href", "https://vg.example/v1/velora_gateways?limit=50&start=t%2F" + std::to_string(from + 50)}};
    }
    return Reply::Json(200, page.dump());
  });

  const auto r = Run({"gateways"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");

  // The links name the host vg.example, yet the follow-up requests must arrive at the fake
  // service: the listing goes on at the configured endpoint. Comparing whole targets also pins the
  // order of the parameters and that the token is escaped once, not twice.
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].Target, "/v1/velora_gateways?limit=50&version=2020-03-31");
  EXPECT_EQ(requests[1].Target, "/v1/velora_gateways?limit=50&start=t%2F50&version=2020-03-31");
  EXPECT_EQ(requests[2].Target, "/v1/velora_gateways?limit=50&start=t%2F100&version=2020-03-31");
  for (const auto& request : requests) EXPECT_EQ(request.Method, "GET");

  // One progress line and one OK are expected for the whole listing, not one for each page. The
  // tables follow each other with nothing in between.
  std::string expected = "Listing gateways" + Session() + "OK\n";
  for (int i = 0; i < 120; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "gw-%03d", i);
    expected += GatewayTable(id);
  }
  EXPECT_EQ(r.out, expected);
}

TEST_F(Gateways, ANextLinkThatRepeatsASentTokenEndsTheListing) {
  // Both pages link to the token "again". The first request has no token and gets gw-a; the second
  // sends "again" and gets gw-b, whose link names a token that was already sent. Following it
  // would loop for ever.
  server_.SetHandler([](const RecordedRequest& r) {
    json page = {{"velora_gateways", {GatewayJson(r.Query.find("start") == std::string::npos ? "gw-a" : "gw-b")}},
                 {"next", {{"href", "https://vg.example/v1/velora_gateways?start=again"}}}};
    return Reply::Json(200, page.dump());
  });
  const auto r = Run({"gateways"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(server_.RequestCount(), 2u);
  // The page that carries the repeated link still counts: gw-b is printed and the run succeeds.
  EXPECT_EQ(r.out, "Listing gateways" + Session() + "OK\n" + GatewayTable("gw-a") + GatewayTable("gw-b"));
}

TEST_F(Gateways, AFailedLaterPageShowsOnlyTheFailure) {
  // The first page is rendered before the second fails; none of it may reach the output.
  server_.SetHandler([](const RecordedRequest& r) {
    // The handler answers every request that has a token with the same failure, so it does not
    // matter how often the page is tried again.
    if (r.Query.find("start=") != std::string::npos) {
      return Reply::Json(500, R"({"errors":[{"code":"boom","message":"Page lost"}],"trace":"tr-9"})");
    }
    json page = {{"velora_gateways", {GatewayJson("gw-a")}},
                 {"next", {{"href", "https://vg.example/v1/velora_gateways?start=2"}}}};
    return Reply::Json(200, page.dump());
  });
  // The trace line ends with its own line break and two more follow, hence three at the end.
  const std::string failure = "FAILED\nError code: boom\nError message: Page lost\nTrace ID: tr-9\n\n\n";
  const auto text = Run({"gateways"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "Listing gateways" + Session() + failure);
  EXPECT_EQ(text.err, "FAILED\nFailed to list gateways.\n\n");

  // From here to the end of the test `json` names this result and hides the type of that name, so
  // JSON values have to be built above this line.
  const auto json = Run({"gateways", "--output", "json"});
  EXPECT_EQ(json.status, 1);
  // JSON mode drops the progress line but still reports the service's error on stdout, as plain
  // text and not as JSON.
  EXPECT_EQ(json.out, failure);
  EXPECT_EQ(json.err, "FAILED\nFailed to list gateways.\n\n");
}

// Peak resident memory of one run of vg-cli in KiB, from GNU time; the output goes to `out_file`.
std::optional<long> PeakKiB(const std::vector<std::string>& args, ProcessOptions options, const std::string& out_file,
                            int& status) {
  // GNU time replaces %M with the largest resident set size in KiB and writes the line to stderr,
  // apart from the program's stdout.
  std::vector<std::string> argv{"/usr/bin/time", "-f", "peak %M", VgCliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  WriteFile(out_file, "");  // opened for writing as it is, neither made nor emptied
  // Sending stdout to a file keeps tens of megabytes of listing out of the captured result; the
  // caller reads the file back when it needs the text.
  options.stdout_file = out_file;
  const auto r = RunProcess(argv, options);
  // GNU time exits with the status of the command it ran, so this is the status of vg-cli.
  status = r.status;
  // The search runs from the end because time reports after the program has finished, so its line
  // comes after whatever the program wrote to stderr itself. A run without that line gives
  // nullopt.
  const auto at = r.err.rfind("peak ");
  if (at == std::string::npos) return std::nullopt;
  // Skips the five characters of "peak "; stol then stops at the line break after the number.
  return std::stol(r.err.substr(at + 5));
}

// Far more output than the held bound set for the test: it waits on disk, so the run's peak
// memory stays far below the output's size, which still comes out whole; a page that fails after
// output was set aside still shows only the failure.
TEST_F(Gateways, AListingPastItsHeldBoundWaitsOnDiskAndStaysSmall) {
  // Measuring depends on this one tool, so a machine without it skips the test instead of failing
  // it.
  if (access("/usr/bin/time", X_OK) != 0) GTEST_SKIP() << "GNU time is not installed";
  // 40 pages of 500 gateways are 20000, each with a name of 4000 bytes: at least 80,000,000 bytes,
  // about 78,000 KiB of output. That is well above the 40 MiB the test asks for below, so changing
  // either number means checking that bound again.
  constexpr int kPages = 40;
  constexpr int kPerPage = 500;
  // The pages are made once: the runs below fetch them four times over.
  std::vector<std::string> pages;
  for (int p = 0; p < kPages; ++p) {
    json page = {{"limit", 50}, {"velora_gateways", json::array()}};
    // The IDs run on across pages, so page 1 starts at gw-500 and the last one is gw-19999. The
    // search for missing or misplaced gateways depends on this numbering.
    for (int i = 0; i < kPerPage; ++i) {
      page["velora_gateways"].push_back(
          GatewayJson("gw-" + std::to_string(p * kPerPage + i), {{"name", std::string(4000, 'n')}}));
    }
    if (p + 1 < kPages)
      page["next"] = {{"href", "https://vg.example/v1/velora_gateways?start=p" + std::to_string(p + 1)}};
    pages.push_back(page.dump());
  }
  // Atomic because the test body changes it between runs while the handler, which may be called on
  // another thread, reads it.
  std::atomic<bool> fail_last = false;
  server_.SetHandler([&](const RecordedRequest& r) {
    // The 7 is the length of "start=p", and stoi stops at the first character that is not a digit:
    // "start=p12&version=..." gives page 12. A request without a token gets page 0.
    const auto at = r.Query.find("start=p");
    const int p = at == std::string::npos ? 0 : std::stoi(r.Query.substr(at + 7));
    // Failing on the last page means 39 pages of output have been taken in before the failure,
    // which is the hard case for showing none of it. The trace "late" is what the check at the end
    // looks for.
    if (fail_last && p == kPages - 1) return Reply::Json(503, R"({"errors":[],"trace":"late"})");
    return Reply::Json(200, pages[static_cast<std::size_t>(p)]);
  });
  // The environment is put together by hand because PeakKiB starts the process itself instead of
  // going through Run. With a held bound of 1, the first gateway is already past it.
  auto options = SessionEnv(dir_.path(), {{"KAVEXCLOUD_VG_API_ENDPOINT", server_.URL()},
                                          {"VG_TEST_RETRY_WAIT_SCALE", "0"},
                                          {"VG_TEST_LISTING_HELD_BYTES", "1"}});
  const std::string out_file = dir_.Join("listing.out");

  for (const bool json_mode : {false, true}) {
    const std::vector<std::string> args =
        json_mode ? std::vector<std::string>{"gateways", "--output", "json"} : std::vector<std::string>{"gateways"};
    const char* mode = json_mode ? "json" : "text";
    // The text round leaves the flag set, so it has to be cleared before the JSON round.
    fail_last = false;
    int status = -1;
    const auto peak = PeakKiB(args, options, out_file, status);
    ASSERT_EQ(status, 0) << mode;
    // This must be an assertion that stops the test, since the value is dereferenced below.
    ASSERT_TRUE(peak) << mode;
    const std::string out = ReadFile(out_file);
    const auto output_kib = static_cast<long>(out.size() / 1024);
    // Guards the memory check: if the output shrank, a small peak would prove nothing.
    EXPECT_GT(output_kib, 40 * 1024) << mode;
    // Under a sanitizer or an emulator the peak is theirs, not the program's.
    if (!kSanitized && !kEmulated) {
      // Half the output is a wide margin, about 39,000 KiB or more. A program that kept the whole
      // listing in memory would exceed it in either mode.
      EXPECT_LT(*peak, output_kib / 2) << mode << ": peak " << *peak << " KiB for " << output_kib << " KiB of output";
    }
    // Every gateway, in order, once.
    std::size_t at = 0;
    // Each search starts where the last match was found, so a gateway printed too early is not
    // found. The character after the number, a blank in a table and a quote in JSON, keeps gw-1
    // from matching gw-10. After a break, `seen` is the number of the first gateway missing.
    int seen = 0;
    for (; seen < kPages * kPerPage; ++seen) {
      at = out.find("gw-" + std::to_string(seen) + (json_mode ? "\"" : " "), at);
      if (at == std::string::npos) break;
    }
    EXPECT_EQ(seen, kPages * kPerPage) << mode;

    fail_last = true;
    // Uses the same file as the run before. PeakKiB empties it first; otherwise the gateways of
    // the successful run would still be there and the check below would fail. The peak itself is
    // not compared here.
    EXPECT_TRUE(PeakKiB(args, options, out_file, status)) << mode;
    EXPECT_EQ(status, 1) << mode;
    const std::string shown = ReadFile(out_file);
    // No part of the 39 good pages may appear, neither as tables nor as the start of a JSON array.
    EXPECT_EQ(shown.find("gw-"), std::string::npos) << mode;
    EXPECT_NE(shown.find("Trace ID: late"), std::string::npos) << mode << ": " << shown.substr(0, 300);
  }
}

TEST_F(Gateways, ListOfNoneSaysSoOrWritesAnEmptyArray) {
  server_.SetHandler([](const RecordedRequest&) { return Reply::Json(200, R"({"limit":50,"velora_gateways":[]})"); });

  const auto text = Run({"gateways"});
  EXPECT_EQ(text.status, 0);
  // An empty result is a success with its own sentence after OK, not an empty table.
  EXPECT_EQ(text.out, "Listing gateways" + Session() + "OK\nNo gateways were found.\n");

  // --output is JSON mode whatever its value.
  for (const char* format : {"json", "text"}) {
    const auto r = Run({"gateways", "--output", format});
    EXPECT_EQ(r.status, 0) << format;
    // The comparison is exact, so the array has no line break after it.
    EXPECT_EQ(r.out, "[]") << format;
    EXPECT_EQ(r.err, "") << format;
  }
}

TEST_F(Gateways, ShowPrintsTheTableWithRoutingCreatedAndResourceGroup) {
  // Each case names the fields it changes and the three cells that follow from them. A missing
  // resource group keeps its row with an empty value, and `global` false is shown as the word
  // "local".
  const struct {
    json changes;
    std::string created, routing, group;
  } cases[] = {
      {json::object(), "2020-03-31T12:08:05.732+00:00", "global", "rg-1"},
      // An offset is kept in the models' form and not converted.
      {{{"created_at", "2020-03-31T13:08:05.732+01:00"}}, "2020-03-31T13:08:05.732+01:00", "global", "rg-1"},
      // The empty time is read as the epoch.
      {{{"created_at", ""}}, "-", "global", "rg-1"},
      {{{"global", false}, {"resource_group", nullptr}}, "2020-03-31T12:08:05.732+00:00", "local", ""},
  };
  for (const auto& c : cases) {
    // One reply is queued for the one request the command makes, and the exact target below shows
    // that the ID went into the path.
    server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", c.changes).dump()));
    const auto r = Run({"gateway", "gw-1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Listing gateway for GatewayID: gw-1" + Session() + "OK\n" +
                         GatewayTable("gw-1", c.created, c.routing, c.group));
    EXPECT_EQ(server_.LastRequest().Target, "/v1/velora_gateways/gw-1?version=2020-03-31");
  }
}

TEST_F(Gateways, CreatedYearsAreWrittenWithFourDigitsInEveryZone) {
  // Sets the field after the gateway is built, because passing null through `changes` would remove
  // it. That way both a null and a missing `created_at` are covered.
  const auto body = [](const json& created) {
    json gw = GatewayJson("gw-1");
    gw["created_at"] = created;
    return gw.dump();
  };
  // A missing or null time is shown as the start of year 1, which differs from the empty string,
  // shown as "-" in the test above.
  const std::string unset = "0001-01-01T00:00:00+00:00";
  // New York kept its local mean time (-4:56:02) before standard zones.
  const std::string unset_in_new_york = "0000-12-31T19:03:58-04:56";
  // Times in UTC are shown in the zone of TZ. Midnight less 4:56:02 is 19:03:58 on the day before,
  // in year 0000. Tokyo's early offset is +9:18:59: the clock keeps the 59 seconds while the
  // printed offset stops at +09:18. The last case gains 9 hours and passes into year 10000, so
  // four digits are the minimum and not a limit. A trailing zero of the fraction is dropped.
  const struct {
    std::string body, tz, created;
  } cases[] = {
      {GatewayJson("gw-1", {{"created_at", nullptr}}).dump(), "UTC", unset},
      {body(nullptr), "UTC", unset},
      {body("0001-01-01T00:00:00Z"), "UTC", unset},
      {body("0001-01-01T00:00:00Z"), "America/New_York", unset_in_new_york},
      {GatewayJson("gw-1", {{"created_at", nullptr}}).dump(), "America/New_York", unset_in_new_york},
      {body("0999-05-06T07:08:09.120Z"), "UTC", "0999-05-06T07:08:09.12+00:00"},
      {body("0012-01-01T00:00:00Z"), "Asia/Tokyo", "0012-01-01T09:18:59+09:18"},
      {body("9999-12-31T23:59:59Z"), "Asia/Tokyo", "10000-01-01T08:59:59+09:00"},
  };
  for (const auto& c : cases) {
    server_.Enqueue(Reply::Json(200, c.body));
    const auto r = Run({"gateway", "gw-1"}, "", {{"TZ", c.tz}});
    EXPECT_EQ(r.status, 0) << r.err;
    // Searches for the complete row, from the line break before the label to the blanks after the
    // value, so extra digits or a longer offset would not match.
    EXPECT_NE(r.out.find("\nCreated             " + c.created + "   \n"), std::string::npos)
        << c.body << " in " << c.tz << "\n"
        << r.out;
  }
}

TEST_F(Gateways, LabelsFollowTheSessionLocaleAndAlignByDisplayWidth) {
  // The locale comes from the stored configuration, so it has to be written before the run.
  Configure({{"Locale", "ja_JP"}});
  server_.Enqueue(Reply::Json(200, GatewayJson("gw-1").dump()));
  const auto r = Run({"gateway", "gw-1"});
  EXPECT_EQ(r.status, 0);
  // The widest label, リソースグループ ID, is 19 columns wide; 名前 is 4.
  EXPECT_NE(r.out.find("\n" + std::string(25, ' ') + "\n"), std::string::npos) << r.out;
  // 19 - 4 = 15 blanks of padding, then the 3 between columns. The label is 2 characters and 6
  // bytes long, so padding by either of those counts would give a different number.
  EXPECT_NE(r.out.find("\n名前" + std::string(15 + 3, ' ') + "name-gw-1   \n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nリソースグループ ID   rg-1   \n"), std::string::npos) << r.out;
  // Six wide characters take 12 columns, which leaves 19 - 12 = 7 blanks of padding.
  EXPECT_NE(r.out.find("\nルーティング" + std::string(7 + 3, ' ') + "global   \n"), std::string::npos) << r.out;
}

TEST_F(Gateways, ShowInJsonModeWritesTheGatewayOnly) {
  server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", {{"global", false}, {"resource_group", nullptr}}).dump()));
  // The variable replaces the default API version, which shows up in the query of the request
  // checked at the end.
  const auto r = Run({"gateway", "gw-1", "--output", "json"}, "", {{"KAVEXCLOUD_VG_VERSION", "2021-01-01"}});
  EXPECT_EQ(r.status, 0);
  // `global` was sent as false and the resource group not at all; neither appears in the output.
  // There is no progress line, no OK and no final line break, so the output can be parsed as it
  // stands.
  EXPECT_EQ(r.out,
            "{\n"
            "    \"created_at\": \"2020-03-31T12:08:05.732Z\",\n"
            "    \"crn\": \"crn:v1:kavexcloud:public:vg:us-south:a/acc-1::gateway:gw-1\",\n"
            "    \"id\": \"gw-1\",\n"
            "    \"location\": \"us-south\",\n"
            "    \"name\": \"name-gw-1\",\n"
            "    \"status\": \"available\"\n"
            "}");
  EXPECT_EQ(server_.LastRequest().Target, "/v1/velora_gateways/gw-1?version=2021-01-01");
}

TEST_F(Gateways, CreateSendsRoutingAndResourceGroupAsGiven) {
  const json targeted = {
      {"ResourceGroup", {{"GUID", "rg-target"}, {"Name", "dev"}, {"State", ""}, {"Default", false}, {"QuotaID", ""}}}};
  // The group is taken from the option first, then from the targeted group, and is otherwise left
  // out of the body. Without --routing there is no `global` key at all, which leaves the choice to
  // the service; the option's value is matched without regard to case.
  const struct {
    std::vector<std::string> extra;
    json config;
    std::string body;
  } cases[] = {
      {{}, json::object(), R"({"location":"us-south","name":"gw1"})"},
      {{"--routing", "LOCAL"}, json::object(), R"({"global":false,"location":"us-south","name":"gw1"})"},
      {{"--routing", "global"}, json::object(), R"({"global":true,"location":"us-south","name":"gw1"})"},
      {{}, targeted, R"({"location":"us-south","name":"gw1","resource_group":{"id":"rg-target"}})"},
      {{"--resource-group-id", "rg-opt"},
       targeted,
       R"({"location":"us-south","name":"gw1","resource_group":{"id":"rg-opt"}})"},
      // An empty option value falls back to the targeted group.
      {{"--resource-group-id", ""},
       targeted,
       R"({"location":"us-south","name":"gw1","resource_group":{"id":"rg-target"}})"},
  };
  for (const auto& c : cases) {
    Configure(c.config);
    server_.Enqueue(Reply::Json(201, GatewayJson("gw-new").dump()));
    std::vector<std::string> args = {"gateway-create", "--name", "gw1", "--location", "us-south"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto r = Run(args);
    EXPECT_EQ(r.status, 0) << c.body << r.err;
    // The table shows what the service answered (gw-new), not what was sent (gw1).
    EXPECT_EQ(r.out, "Creating gateway" + Session() + "OK\n" + GatewayTable("gw-new"));
    const auto request = server_.LastRequest();
    EXPECT_EQ(request.Method, "POST");
    EXPECT_EQ(request.Target, "/v1/velora_gateways?version=2020-03-31");
    // Compared as text, so the order of the keys and the absence of blanks matter too.
    EXPECT_EQ(request.Body, c.body);
  }
}

TEST_F(Gateways, CreateChecksRoutingBeforeMissingOptions) {
  // The second case has a wrong routing and also lacks both required options: the routing error
  // wins. The two kinds differ in status and stream, so `out` is filled for status 1 and
  // `err_start` for status 2.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out, err_start;
  } cases[] = {
      {{"gateway-create", "--routing", "both", "--location", "us-south"}, 1, kBadRouting, ""},
      {{"gateway-create", "--routing", "both"}, 1, kBadRouting, ""},
      {{"gateway-create"}, 2, "", "FAILED\nIncorrect Usage: Options '--location', '--name' are missing.\n\n"},
      {{"gateway-create", "--name", "gw1"}, 2, "", "FAILED\nIncorrect Usage: Options '--location' are missing.\n\n"},
      {{"gateway-create", "--location", "x"}, 2, "", "FAILED\nIncorrect Usage: Options '--name' are missing.\n\n"},
      {{"gateway-update", "gw-1", "--routing", "regional"}, 1, kBadRouting, ""},
  };
  for (const auto& c : cases) {
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.size();
    if (c.status == 1) {
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix. The usage text goes to stdout.
      EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << r.err;
      EXPECT_NE(r.out.find("gateway-create --name NAME --location LOCATION"), std::string::npos) << r.out;
    }
  }
  // Wrong usage is found before anything is sent, for create and update alike.
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(Gateways, CommandsOnOneGatewayNeedExactlyOneID) {
  // Options do not count as IDs: with -f or --name the two names before them are still one too
  // many.
  const std::vector<std::vector<std::string>> cases = {
      {"gateway"},        {"gateway", "a", "b"},
      {"gateway-delete"}, {"gateway-delete", "a", "b", "-f"},
      {"gateway-update"}, {"gateway-update", "a", "b", "--name", "n"},
  };
  for (const auto& args : cases) {
    const auto r = Run(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args.size();
    EXPECT_EQ(r.err, kUsageGatewayID);
    EXPECT_NE(r.out.find("USAGE:"), std::string::npos) << r.out;
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(Gateways, DeleteAsksFirstUnlessForced) {
  const std::string question = "This will delete gateway gw-1 and cannot be undone. Continue [y/N] ?> ";
  const std::string deleted = "Deleting gateway gw-1" + Session() + "OK\nGateway gw-1 is deleted.\n";

  // An empty answer means no, and declining is not an error: status 0 and no request.
  const auto declined = Run({"gateway-delete", "gw-1"}, "\n");
  EXPECT_EQ(declined.status, 0);
  EXPECT_EQ(declined.out, question + "\nAborted.\n");
  EXPECT_EQ(server_.RequestCount(), 0u);

  // An answer that is neither yes nor no is an error and does not ask again; nothing is deleted.
  const auto unreadable = Run({"gateway-delete", "gw-1"}, "perhaps\n");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "input must be 'y', 'n', 'yes' or 'no'\n");
  EXPECT_EQ(server_.RequestCount(), 0u);

  server_.Enqueue(Reply::Empty(204));
  const auto confirmed = Run({"gateway-delete", "gw-1"}, "yes\n");
  EXPECT_EQ(confirmed.status, 0);
  // The piped answer is echoed after the question, so the output reads like a session at a
  // terminal.
  EXPECT_EQ(confirmed.out, question + "yes\n" + deleted);

  for (const char* force : {"-f", "--force"}) {
    server_.Enqueue(Reply::Empty(204));
    const auto forced = Run({"gateway-delete", "gw-1", force});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.out, deleted);
  }
  // Three requests: the confirmed delete and the two forced ones. The declined and the unreadable
  // answer added none.
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.Method, "DELETE");
    EXPECT_EQ(request.Target, "/v1/velora_gateways/gw-1?version=2020-03-31");
  }
}

TEST_F(Gateways, UpdateSendsOnlyWhatWasGiven) {
  // With no options the request is still sent, with an empty object as its body. Fields that were
  // not given must stay out, since a PATCH would otherwise change them.
  const struct {
    std::vector<std::string> extra;
    std::string body;
  } cases[] = {
      {{"--name", "renamed"}, R"({"name":"renamed"})"},
      {{"--routing", "Global"}, R"({"global":true})"},
      {{"--routing", "local", "--name", "renamed"}, R"({"global":false,"name":"renamed"})"},
      {{}, "{}"},
  };
  for (const auto& c : cases) {
    server_.Enqueue(Reply::Json(200, GatewayJson("gw-1").dump()));
    std::vector<std::string> args = {"gateway-update", "gw-1"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto r = Run(args);
    EXPECT_EQ(r.status, 0) << c.body;
    EXPECT_EQ(r.out, "Updating gateway gw-1" + Session() + "OK\n" + GatewayTable("gw-1"));
    const auto request = server_.LastRequest();
    EXPECT_EQ(request.Method, "PATCH");
    EXPECT_EQ(request.Target, "/v1/velora_gateways/gw-1?version=2020-03-31");
    EXPECT_EQ(request.Body, c.body);
  }
  server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", {{"resource_group", nullptr}}).dump()));
  const auto json = Run({"gateway-update", "gw-1", "--output", "json"});
  EXPECT_EQ(json.out.rfind("{\n    \"created_at\"", 0), 0u) << json.out;
  EXPECT_EQ(json.out.back(), '}');
}

TEST_F(Gateways, ServiceFailuresPrintTheirTextAndEndWithStatusOne) {
  const std::string vgerror = R"({"errors":[{"code":"not_found","message":"Gateway not found"}],"trace":"tr-1"})";
  const std::string html = "<html><body>Bad Gateway</body></html>";
  const std::string created = "--name=gw1";
  // `text` is what follows FAILED on stdout. JSON errors are shown field by field whatever the
  // status, a body that is not JSON is quoted whole with its status code, and an empty 404 leaves
  // an empty trace. Of these commands, the listing alone adds a message on stderr.
  const struct {
    std::vector<std::string> args;
    Reply reply;
    std::string progress, text, err;
  } cases[] = {
      {{"gateway", "gw-1"},
       Reply::Json(404, vgerror),
       "Listing gateway for GatewayID: gw-1",
       "Error code: not_found\nError message: Gateway not found\nTrace ID: tr-1\n",
       ""},
      {{"gateway", "gw-1"}, Reply::Empty(404), "Listing gateway for GatewayID: gw-1", "Trace ID: \n", ""},
      // 409 is not one of create's statuses; its JSON body is still the service's error.
      {{"gateway-create", "--name", "gw1", "--location", "x"},
       Reply::Json(409, R"({"errors":[{"code":"conflict","message":"Name in use"}],"trace":"tr-2"})"),
       "Creating gateway",
       "Error code: conflict\nError message: Name in use\nTrace ID: tr-2\n",
       ""},
      {{"gateway-create", "--name", "gw1", "--location", "x"},
       Reply{502, {}, html, "text/html"},
       "Creating gateway",
       "Error response from server. Status code: 502; description: " + html + ".",
       ""},
      {{"gateway-delete", "gw-1", "-f"},
       Reply::Json(409, vgerror),
       "Deleting gateway gw-1",
       "Error code: not_found\nError message: Gateway not found\nTrace ID: tr-1\n",
       ""},
      {{"gateway-update", "gw-1", "--name", "n"},
       Reply::Json(500, vgerror),
       "Updating gateway gw-1",
       "Error code: not_found\nError message: Gateway not found\nTrace ID: tr-1\n",
       ""},
      {{"gateways"},
       Reply::Json(500, vgerror),
       "Listing gateways",
       "Error code: not_found\nError message: Gateway not found\nTrace ID: tr-1\n",
       "FAILED\nFailed to list gateways.\n\n"},
  };
  for (const auto& c : cases) {
    // The service keeps failing, so a GET's retries end in the same answer.
    server_.SetHandler([&](const RecordedRequest&) { return c.reply; });
    const auto r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.out, c.progress + Session() + "FAILED\n" + c.text + "\n\n");
    EXPECT_EQ(r.err, c.err);
  }

  // JSON mode leaves out the progress line only.
  server_.Enqueue(Reply::Json(404, vgerror));
  const auto json = Run({"gateways", "--output", "json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, "FAILED\nError code: not_found\nError message: Gateway not found\nTrace ID: tr-1\n\n\n");
  EXPECT_EQ(json.err, "FAILED\nFailed to list gateways.\n\n");
}

TEST_F(Gateways, OutsideTextCannotDriveTheTerminal) {
  // Another account's names and the service's messages may carry escape sequences: they are
  // shown, not obeyed; the program's own colours still work; JSON keeps the text intact.
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
  const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J";
  server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", {{"name", hostile}}).dump()));
  const auto table = Run({"gateway", "gw-1"});
  EXPECT_NE(table.out.find("Name                " + shown + "   \n"), std::string::npos) << table.out;
  // No escape byte at all may occur here, which can be checked this simply because this run prints
  // without colours.
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos);

  server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", {{"name", hostile}}).dump()));
  const auto json = Run({"gateway", "gw-1", "--output", "json"});
  // JSON's own escapes stand for the same characters, so a parser gets the exact name back.
  EXPECT_NE(json.out.find(R"("name": "\u001b]0;owned\u0007\u001b[2J")"), std::string::npos) << json.out;

  server_.Enqueue(Reply::Json(404, R"({"errors":[{"message":"\u001b[2Jgone"}],"trace":"t"})"));
  const auto failed = Run({"gateway", "gw-1", "--output", "json"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "FAILED\nError message: \\x1b[2Jgone\nTrace ID: t\n\n\n");

  // An ID from the command line, in the progress line and in the error it leads to.
  const auto colored = Run({"gateway-delete", "gw\x1b[1;1H", "-f"}, "", {{"KAVEXCLOUD_COLOR", "true"}});
  EXPECT_EQ(colored.status, 1);
  EXPECT_EQ(
      colored.out.rfind("Deleting gateway \x1b[36;1mgw\\x1b[1;1H\x1b[0m under account \x1b[36;1mTest Account\x1b[0m"
                        " as user \x1b[36;1muser@example.com\x1b[0m...\n\x1b[31;1mFAILED\x1b[0m\n",
                        0),
      0u)
      << colored.out;
  // Colours are on in this run, so escape bytes are expected; what must not occur is the ID's raw
  // sequence.
  EXPECT_EQ(colored.out.find("gw\x1b[1;1H"), std::string::npos);
  const auto asked = Run({"gateway-delete", "gw\x1b[1;1H"}, "\n");
  EXPECT_EQ(asked.out, "This will delete gateway gw\\x1b[1;1H and cannot be undone. Continue [y/N] ?> \nAborted.\n");
  // The forced delete was sent, its ID escaped into one path segment; the asked one was not.
  EXPECT_EQ(server_.RequestCount(), 4u);
  // ESC, "[" and ";" become %1B, %5B and %3B.
  EXPECT_EQ(server_.LastRequest().Target, "/v1/velora_gateways/gw%1B%5B1%3B1H?version=2020-03-31");
}

TEST_F(Gateways, TabsAndReorderingMarksAreShownByTheirCodes) {
  // A raw tab breaks the columns; a right-to-left override in another account's name would
  // reorder what the user reads after it. Both are shown, in tables, messages and echoed answers;
  // JSON keeps them exact.
  const std::string rlo = "\xe2\x80\xae", isolate = "\xe2\x81\xa6";
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a\tb", "a\\x09b"},
      {"gw-" + rlo + "txt.exe", "gw-\\u202etxt.exe"},
      {isolate + "x\xe2\x81\xa9", "\\u2066x\\u2069"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", {{"name", c.name}}).dump()));
    const auto table = Run({"gateway", "gw-1"});
    EXPECT_NE(table.out.find("Name                " + c.shown + "   \n"), std::string::npos) << table.out;

    server_.Enqueue(Reply::Json(200, GatewayJson("gw-1", {{"name", c.name}}).dump()));
    const auto exact = Run({"gateway", "gw-1", "--output", "json"});
    // The expected text comes from the JSON library itself, which writes the tab as \t and leaves
    // the UTF-8 bytes of the marks as they are. The result is called `exact` so that `json` still
    // names the type here.
    EXPECT_NE(exact.out.find("\"name\": " + json(c.name).dump() + ","), std::string::npos) << exact.out;

    server_.Enqueue(Reply::Json(404, json{{"errors", {{{"message", c.name}}}}, {"trace", "t"}}.dump()));
    const auto failed = Run({"gateway", "gw-1"});
    EXPECT_NE(failed.out.find("\nError message: " + c.shown + "\n"), std::string::npos) << failed.out;
  }

  // An answer piped to a confirmation is echoed harmlessly before it is judged (its bytes from
  // 0x80 up are read as Latin-1: 0x9B is the one-character CSI).
  const auto echoed = Run({"gateway-delete", "gw-1"},
                          "y\t\x9b"
                          "2J\x1b[2J\n");
  EXPECT_EQ(echoed.status, 1);
  EXPECT_EQ(echoed.out,
            "This will delete gateway gw-1 and cannot be undone. Continue [y/N] ?> y\\x09\\u009b2J\\x1b[2J\n");
}

TEST_F(Gateways, AnIDIsOnePathSegmentWhateverItHolds) {
  // An ID from a script or another account's listing must not point a delete at another resource.
  const struct {
    std::vector<std::string> args;
    std::string target;
  } cases[] = {
      {{"gateway", "../.."}, "/v1/velora_gateways/..%2F..?version=2020-03-31"},
      {{"gateway", ".."}, "/v1/velora_gateways/%2E%2E?version=2020-03-31"},
      {{"gateway-delete", "gw-1?x=1#y", "-f"}, "/v1/velora_gateways/gw-1%3Fx=1%23y?version=2020-03-31"},
      {{"connection", "gw/1", "."}, "/v1/velora_gateways/gw%2F1/connections/%2E?version=2020-03-31"},
  };
  for (const auto& c : cases) {
    // The outcome of the command does not matter here, so a failure is queued for each case and
    // the result of Run is ignored; the recorded target is what counts.
    server_.Enqueue(Reply::Json(404, R"({"errors":[{"message":"gone"}],"trace":"t"})"));
    Run(c.args);
    EXPECT_EQ(server_.LastRequest().Target, c.target) << c.args[1];
  }
}

}  // namespace
}  // namespace vg::test
