#include "kit/trace/printer.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>

#include "kit/terminal/streams.hpp"
#include "support/temp_dir.hpp"

namespace vg::kit::trace {
namespace {

TEST(NewLogger, SettingChoosesTheLogger) {
  for (const char* setting : {"", "false", "FALSE", "False"}) {
    std::ostringstream err;
    auto logger = NewLogger(setting, err);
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
  terminal::SetOutputStreamsForTesting(&out, &err);
  NewLogger("TRUE")->Println({"to the terminal"});
  NewLogger(std::string(VG_TEST_DATA_DIR) + "/no/such/dir/x.log")->Println({"after the message"});
  terminal::SetOutputStreamsForTesting(nullptr, nullptr);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str().rfind("to the terminal\nAn error occurred when creating log file", 0), 0u) << err.str();
  EXPECT_NE(err.str().find("\n\nafter the message\n"), std::string::npos) << err.str();
}

TEST(StreamLogger, LineSemantics) {
  std::ostringstream out;
  StreamLogger logger(out);
  logger.Printf("a %s b %v", {"1", "2"});
  logger.Printf("ends\n", {});
  logger.Printf("%d%% %s", {"50"});
  logger.Println({"Failing with error: ", "boom"});
  logger.Print({"x", "y"});
  EXPECT_EQ(out.str(), "a 1 b 2\nends\n50% %!s(MISSING)\nFailing with error:  boom\nxy");
}

TEST(NewFileLogger, AppendsToThePathAsGiven) {
  test::TempDir dir;
  const std::string path = dir.Join("Trace.LOG");
  test::WriteFile(path, "before\n");
  std::ostringstream err;
  auto logger = NewLogger(path, err);
  logger->Println({"after"});
  EXPECT_EQ(test::ReadFile(path), "before\nafter\n");
  EXPECT_EQ(err.str(), "");

  const std::string fresh = dir.Join("new.log");
  NewLogger(fresh, err)->Printf("line", {});
  struct stat st {};
  ASSERT_EQ(stat(fresh.c_str(), &st), 0);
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

TEST(Logger, ProcessWideNullUntilReplaced) {
  EXPECT_NE(dynamic_cast<NullLogger*>(&Logger()), nullptr);
  std::ostringstream out;
  auto previous = SetLogger(std::make_shared<StreamLogger>(out));
  Logger().Println({"one"});
  SetLogger(previous);
  Logger().Println({"two"});
  EXPECT_EQ(out.str(), "one\n");
}

}  // namespace
}  // namespace vg::kit::trace
