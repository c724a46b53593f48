// A host configuration file that cannot be used, met by the real binary: the run stops with
// a clear error and the file stays exactly as it was. (A directory that refuses new files
// still gets a refreshed pair: the file is rewritten in place.)
#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "faults/fault_run.hpp"

namespace vg::test {
namespace {

class ConfigFile : public FaultRun {
 protected:
  // Standard error is compared whole, so error must be the complete message. The request count
  // runs from the start of the test, so no earlier run in it may have reached the service.
  void ExpectStopped(const ProcessResult& r, const std::string& error, const std::string& why) {
    EXPECT_EQ(r.status, 1) << why;
    EXPECT_EQ(r.out, "") << why;
    EXPECT_EQ(r.err, "configuration error: " + error + "\n") << why;
    EXPECT_EQ(server_.RequestCount(), 0u) << why;
  }
};

TEST_F(ConfigFile, FileThatIsNotAUsableDocumentStopsTheRunAndIsKept) {
  const std::string whole = SessionConfig().dump(2);
  // reason is the start of the message, not all of it. Explicit lengths keep the bytes after a
  // NUL, which a plain C string would lose. The last case computes its position: the dump ends
  // with a line holding just "}", so size minus the last newline's index gives column 2, right
  // after the brace.
  const struct {
    const char* name;
    std::string content;
    std::string reason;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2), "not valid JSON: parse error at line "},
      {"not JSON", "IAMToken = Bearer x\n", "not valid JSON: parse error at line 1, column 1: syntax error"},
      {"binary", std::string("\0\x01\xff\xfe", 4), "not valid JSON: parse error at line 1, column 1: syntax error"},
      {"nested too deep",
       R"({"IAMToken":"Bearer x","Deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "not valid JSON: JSON nested deeper than 512 levels"},
      // The parser would stop at the NUL byte; the file is all of its bytes.
      {"NUL after the document", whole + std::string("\0junk", 5),
       "not valid JSON: parse error at line " + std::to_string(std::count(whole.begin(), whole.end(), '\n') + 1) +
           ", column " + std::to_string(whole.size() - whole.rfind('\n')) +
           ": syntax error while parsing value - unexpected NUL byte; expected end of input"},
  };
  for (const auto& c : cases) {
    WriteHostFile(c.content);
    const auto r = Run({"gateways"});
    const std::string prefix = "configuration error: cannot decode " + ConfigPath() + ": " + c.reason;
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << c.name << ": " << r.err;
    EXPECT_EQ(ReadFile(ConfigPath()), c.content) << c.name;
    EXPECT_EQ(Mode(ConfigPath()), 0600u) << c.name;
    EXPECT_EQ(server_.RequestCount(), 0u) << c.name;
  }
}

TEST_F(ConfigFile, LoneSurrogateEscapesReadAsReplacementCharacters) {
  // In the second case the lone low half and the trailing high half each become U+FFFD, while the
  // valid pair between them becomes one character, U+1F600.
  const struct {
    std::string escaped, shown;
  } cases[] = {
      {R"(Team \ud800 A)", "Team \uFFFD A"},
      {R"(\udc00\ud83d\ude00\ud800)", "\uFFFD\U0001F600\uFFFD"},
  };
  for (const auto& c : cases) {
    std::string content = SessionConfig().dump(2);
    const std::string name = R"("Name": "Test Account")";
    // The searched text must match the spacing of dump(2) exactly; if it were not found, replace
    // would throw.
    content.replace(content.find(name), name.size(), R"("Name": ")" + c.escaped + '"');
    WriteHostFile(content);
    server_.Enqueue(Reply::Json(200, R"({"velora_gateways":[]})"));
    const auto r = Run({"gateways"});
    EXPECT_EQ(r.status, 0) << c.escaped << ": " << r.err;
    EXPECT_EQ(r.out.rfind("Listing gateways under account " + c.shown + " as user user@example.com...\n", 0), 0u)
        << c.escaped << ": " << r.out;
  }
}

TEST_F(ConfigFile, FileThatCannotBeReadStopsTheRunAndIsKept) {
  SKIP_WHEN_PERMISSIONS_DO_NOT_BIND();
  // Read before the mode changes, because afterwards the test could not open the file either; the
  // mode is restored before the last comparison for the same reason.
  const std::string content = ReadFile(ConfigPath());
  chmod(ConfigPath().c_str(), 0);
  ExpectStopped(Run({"gateways"}), "cannot read " + ConfigPath() + ": Permission denied", "mode 000");
  EXPECT_EQ(Mode(ConfigPath()), 0u);
  chmod(ConfigPath().c_str(), 0600);
  EXPECT_EQ(ReadFile(ConfigPath()), content);
}

TEST_F(ConfigFile, RefreshThatCannotSaveInAReadOnlyDirectoryRewritesTheFileInPlace) {
  SKIP_WHEN_PERMISSIONS_DO_NOT_BIND();
  ExpireTheToken();
  // Mode 0500 forbids adding or renaming entries, so no new file can take the old one's place,
  // while the existing file can still be opened for writing.
  chmod(dir_.path().c_str(), 0500);
  const auto r = RunRefreshing({"gateways"});
  // Restored before the checks: the parse below can throw, and a closed directory could not be
  // emptied.
  chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto saved = nlohmann::json::parse(ReadFile(ConfigPath()));
  EXPECT_EQ(saved["IAMToken"], "Bearer " + new_token_);
  EXPECT_EQ(saved["IAMRefreshToken"], new_refresh_);
  EXPECT_EQ(Mode(ConfigPath()), 0600u);
  EXPECT_EQ(OtherEntries(), std::vector<std::string>{});
  EXPECT_EQ(iam_.RequestCount(), 1u);
}

}  // namespace
}  // namespace vg::test
