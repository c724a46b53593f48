/*
 * Checks how a setting becomes a logger: empty or a form of false gives silence, a form of true
 * traces to the error stream, and the other settings used here are paths of log files. When a path
 * is refused, a message goes to the error stream and the trace follows it there. The line rules of
 * StreamLogger and the exchange of the process-wide logger are tested as well.
 */
#include "kit/trace/printer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "kit/terminal/streams.hpp"
#include "support/temp_dir.hpp"

namespace vg::kit::trace {
namespace {

TEST(NewLogger, SettingChoosesTheLogger) {
  for (const char* setting : {"", "false", "FALSE", "False"}) {
    std::ostringstream err;
    auto logger = NewLogger(setting, err);
    // The cast tells a real NullLogger from a logger that merely has not written yet.
    EXPECT_NE(dynamic_cast<NullLogger*>(logger.get()), nullptr) << setting;
    logger->Println({"x"});
    EXPECT_EQ(err.str(), "") << setting;
  }
  for (const char* setting : {"true", "TRUE", "True"}) {
    std::ostringstream err;
    NewLogger(setting, err)->Println({"traced"});
    EXPECT_EQ(err.str(), "traced\n") << setting;
  }
}

TEST(NewLogger, TerminalErrorStreamByDefault) {
  std::ostringstream out, err;
  // Without a stream argument NewLogger writes to the terminal's error stream. The redirection
  // points at two locals, so it is taken back before they go out of scope.
  terminal::SetOutputStreamsForTesting(&out, &err);
  NewLogger("TRUE")->Println({"to the terminal"});
  NewLogger(std::string(VG_TEST_DATA_DIR) + "/no/such/dir/x.log")->Println({"after the message"});
  terminal::SetOutputStreamsForTesting(nullptr, nullptr);
  EXPECT_EQ(out.str(), "");
  // A match of rfind at position 0 means that the text starts with this prefix.
  EXPECT_EQ(err.str().rfind("to the terminal\nAn error occurred when creating log file", 0), 0u) << err.str();
  EXPECT_NE(err.str().find("\n\nafter the message\n"), std::string::npos) << err.str();
}

TEST(StreamLogger, LineSemantics) {
  std::ostringstream out;
  StreamLogger logger(out);
  // Printf adds a line feed only where the text lacks one, and marks a missing argument in the
  // output. Println puts a blank between its parts, hence two blanks before "boom"; Print adds
  // nothing.
  logger.Printf("a %s b %v", {"1", "2"});
  logger.Printf("ends\n", {});
  logger.Printf("%d%% %s", {"50"});
  logger.Println({"Failing with error: ", "boom"});
  logger.Print({"x", "y"});
  EXPECT_EQ(out.str(), "a 1 b 2\nends\n50% %!s(MISSING)\nFailing with error:  boom\nxy");
}

TEST(NewFileLogger, AppendsToThePathAsGiven) {
  test::TempDir dir;
  // The mixed case shows that the path is not folded, although the words true and false are
  // accepted in several cases.
  const std::string path = dir.Join("Trace.LOG");
  test::WriteFile(path, "before\n");
  std::ostringstream err;
  auto logger = NewLogger(path, err);
  logger->Println({"after"});
  // The logger is still alive here, so the line must reach the file without waiting for its
  // destruction.
  EXPECT_EQ(test::ReadFile(path), "before\nafter\n");
  EXPECT_EQ(err.str(), "");

  const std::string fresh = dir.Join("new.log");
  NewLogger(fresh, err)->Printf("line", {});
  struct stat st {};
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
  // The mask drops the file type bits; a new log may be read and written by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(test::ReadFile(fresh), "line\n");
}

TEST(NewFileLogger, UnopenableFileFallsBackToTheErrorStream) {
  test::TempDir dir;
  const std::string path = dir.Join("missing/dir/trace.log");
  std::ostringstream err;
  auto logger = NewLogger(path, err);
  logger->Println({"traced"});
  EXPECT_EQ(err.str(), "An error occurred when creating log file '" + path + "':\nopen " + path +
                           ": no such file or directory\n\ntraced\n");
}

TEST(NewFileLogger, LinksFifosAndOtherUsersFilesAreRefused) {
  test::TempDir dir;
  const std::string mine = dir.Join("mine.log");
  test::WriteFile(mine, "kept\n");
  std::filesystem::create_symlink(mine, dir.Join("link.log"));
  // Opening this link with creation allowed would make absent.log, which the check after the loop
  // rules out.
  std::filesystem::create_symlink(dir.Join("absent.log"), dir.Join("dangling.log"));
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string why;
  };
  std::vector<Case> cases = {
      {dir.Join("link.log"), "is a symbolic link"},
      {dir.Join("dangling.log"), "no such file or directory"},
      {dir.Join("fifo"), "is a FIFO"},  // and no wait for a reader
      {dir.path(), "is a directory"},
  };
  // Only the superuser can make a file another user owns and this process may still open.
  const std::string theirs = dir.Join("theirs.log");
  if (geteuid() == 0) {
    test::WriteFile(theirs, "");
    // The id must differ from the superuser's, under which this branch runs.
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    chmod(theirs.c_str(), 0666);
    cases.push_back({theirs, "is owned by another user"});
  }
  // Each refused path must still deliver its trace, on the error stream after the message.
  for (const auto& c : cases) {
    std::ostringstream err;
    NewLogger(c.path, err)->Println({"secret trace"});
    EXPECT_EQ(err.str(), "An error occurred when creating log file '" + c.path + "':\nopen " + c.path + ": " + c.why +
                             "\n\nsecret trace\n")
        << c.path;
  }
  // Appending through the link would have changed this file.
  EXPECT_EQ(test::ReadFile(mine), "kept\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Join("absent.log")));
  if (geteuid() == 0) {
    EXPECT_EQ(test::ReadFile(theirs), "");
  }

  // Character devices take the trace, through a link as well.
  std::filesystem::create_symlink("/dev/null", dir.Join("null.log"));
  for (const std::string& path : {std::string("/dev/null"), dir.Join("null.log")}) {
    std::ostringstream err;
    NewLogger(path, err)->Println({"gone"});
    // An empty error stream means the device was accepted, as a refusal would leave a message
    // here.
    EXPECT_EQ(err.str(), "") << path;
  }
}

TEST(Logger, ProcessWideNullUntilReplaced) {
  EXPECT_NE(dynamic_cast<NullLogger*>(&Logger()), nullptr);
  std::ostringstream out;
  // The former logger is kept and put back, so the process-wide one does not go on writing to a
  // local stream after the test.
  auto previous = SetLogger(std::make_shared<StreamLogger>(out));
  Logger().Println({"one"});
  SetLogger(previous);
  Logger().Println({"two"});
  EXPECT_EQ(out.str(), "one\n");
}

}  // namespace
}  // namespace vg::kit::trace
