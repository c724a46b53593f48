// The real binary when its output cannot be written, when the caller left a standard descriptor
// closed, and when memory runs out: each is a failure of the run, never a quiet success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/service_run.hpp"
#include "support/build_kind.hpp"
#include "support/temp_dir.hpp"

namespace vg::test {
namespace {

using json = nlohmann::ordered_json;

json Gateway(int i) {
  const std::string id = "gw-" + std::to_string(i);
  return {{"id", id},
          {"crn", "crn:v1:kavexcloud:public:vg:us-south:a/acc-1::gateway:" + id},
          {"name", "name-" + id},
          {"global", true},
          {"location", "us-south"},
          {"created_at", "2020-03-31T12:08:05.732Z"},
          {"resource_group", {{"id", "rg-1"}}},
          {"status", "available"}};
}

// One page holding `count` gateways.
std::string Page(int count) {
  json page = {{"limit", count}, {"velora_gateways", json::array()}};
  for (int i = 0; i < count; ++i) page["velora_gateways"].push_back(Gateway(i));
  return page.dump();
}

class Output : public ServiceRun {
 protected:
  void SetUp() override {
    ServiceRun::SetUp();
    server_.SetHandler([](const RecordedRequest& r) {
      if (r.Target.find("/velora_gateways/") != std::string::npos) return Reply::Json(200, Gateway(1).dump());
      return Reply::Json(200, Page(2000));  // some 700 KiB of tables, more as JSON
    });
  }

  ProcessOptions Options(std::map<std::string, std::optional<std::string>> env = {}) {
    env["KAVEXCLOUD_VG_API_ENDPOINT"] = server_.URL();
    return SessionEnv(dir_.path(), std::move(env));
  }
};

TEST_F(Output, OutputThatCannotBeWrittenEndsWithStatusOneAndSaysWhy) {
  const std::string full = "write error: No space left on device\n";
  const std::string closed = "write error: Bad file descriptor\n";
  const struct {
    std::vector<std::string> args;
    bool close_stdout;  // else standard output is /dev/full
    std::string err;
  } cases[] = {
      {{"gateway", "gw-1", "--output", "json"}, false, full},
      {{"gateway", "gw-1"}, false, full},
      {{"gateways", "--output", "json"}, false, full},  // written in pieces as it goes
      {{"gateways"}, false, full},
      {{"SendMetadata"}, false, full},
      {{"gateways", "--help"}, false, full},
      {{"gateway", "gw-1"}, true, closed},
      {{"SendMetadata"}, true, closed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args.back() : "") + (c.close_stdout ? ", closed" : ""));
    ProcessOptions options = Options();
    if (c.close_stdout) {
      options.closed = {1};
    } else {
      options.stdout_file = "/dev/full";
    }
    const auto r = RunVgCli(c.args, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);  // reported once, however many writes failed
  }
}

TEST_F(Output, AReaderThatClosedThePipeEndsTheRunQuietly) {
  for (const bool ignored : {true, false}) {
    for (const auto& args :
         {std::vector<std::string>{"gateways"}, {"gateways", "--output", "json"}, {"SendMetadata"}}) {
      SCOPED_TRACE(args.back() + (ignored ? ", SIGPIPE ignored" : ", SIGPIPE default"));
      ProcessOptions options = Options();
      options.stdout_reader_gone = true;
      options.sigpipe_ignored = ignored;
      const auto r = RunVgCli(args, options);
      EXPECT_EQ(r.status, ignored ? 0 : 128 + SIGPIPE);
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(Output, ANonBlockingPipeThatIsFullForNowIsWaitedFor) {
  const auto whole = Run({"gateways"});
  ASSERT_EQ(whole.status, 0);
  ProcessOptions options = Options();
  options.stdout_nonblocking = true;
  const auto r = RunVgCli({"gateways"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == whole.out) << r.out.size() << " bytes of " << whole.out.size();
}

TEST_F(Output, ClosedStandardDescriptorsAreHeldSoNoFileTakesTheirPlace) {
  // With standard output closed, the trace file would otherwise open as descriptor 1 and
  // receive the command's table.
  const std::string trace = dir_.Join("trace.log");
  ProcessOptions options = Options({{"KAVEXCLOUD_TRACE", trace}});
  options.closed = {1};
  const auto r = RunVgCli({"gateway", "gw-1"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "write error: Bad file descriptor\n");
  const std::string logged = ReadFile(trace);
  EXPECT_NE(logged.find("REQUEST:"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("GatewayID"), std::string::npos) << logged;

  // Standard error closed: the trace cannot be written there, and the run says so by its status.
  options = Options({{"KAVEXCLOUD_TRACE", "true"}});
  options.closed = {2};
  const auto untraced = RunVgCli({"gateway", "gw-1"}, options);
  EXPECT_EQ(untraced.status, 1);
  EXPECT_NE(untraced.out.find("GatewayID           gw-1   \n"), std::string::npos) << untraced.out;

  // A closed standard input reads as empty, never from a file the run opened (the host file).
  options = Options();
  options.closed = {0};
  const auto requests = server_.RequestCount();
  const auto asked = RunVgCli({"gateway-delete", "gw-1"}, options);
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.err, "Could not read from input: EOF\n");
  EXPECT_EQ(server_.RequestCount(), requests);  // nothing was deleted

  // All three closed: nothing can be said, but the status still tells.
  options.closed = {0, 1, 2};
  EXPECT_EQ(RunVgCli({"SendMetadata"}, options).status, 1);
  options.closed = {0, 2};
  const auto quiet = RunVgCli({"SendMetadata"}, options);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out.rfind("{\"Name\":\"vg-cli\"", 0), 0u);
}


TEST_F(Output, RunningOutOfMemoryIsACrashNeverAShortListing) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not apply under a sanitizer";
  if (kEmulated) GTEST_SKIP() << "address-space limits do not apply to a program under an emulator";
  // A page of 60,000 gateways (17 MB) under limits where it runs out while it arrives, is read
  // or is rendered: never an abort, never part of the listing with status 0.
  server_.SetHandler([page = Page(60000)](const RecordedRequest&) { return Reply::Json(200, page); });
  for (const auto& args : {std::vector<std::string>{"gateways"}, {"gateways", "--output", "json"}}) {
    for (const unsigned long mib : {40ul, 64ul}) {
      SCOPED_TRACE(args.back() + ", " + std::to_string(mib) + " MiB");
      ProcessOptions options = Options();
      options.address_space = mib << 20;
      const auto r = RunVgCli(args, options);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "std::bad_alloc\n");
      EXPECT_EQ(r.out.find("gw-"), std::string::npos) << r.out.substr(0, 2000);
    }
  }
}

}  // namespace
}  // namespace vg::test
