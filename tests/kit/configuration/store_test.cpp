// The store on real files: what the two kinds of write leave in the file, and what happens to
// files that cannot be read, decoded or replaced.
#include <cerrno>

#include <gtest/gtest.h>
#include <unistd.h>

#include "config_fixture.hpp"
#include "kit/configuration/repository.hpp"
#include "util/atomic_file.hpp"

namespace vg::kit::configuration {
namespace {

// Tests write file_ themselves before calling Open, or after it where the late load is the point.
// What the store reports lands in errors_ through Collect.
class StoreTest : public testing::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    dir_ = root_ / "conf";
    file_ = dir_ / "config.json";
    env_.Set("KAVEXCLOUD_CONFIG_HOME", dir_.string());
  }
  // Each call gives a store that loads for itself, so a second Open shows what is really in the
  // file.
  std::unique_ptr<ReadWriter> Open() { return NewCoreConfig(Collect()); }

  std::filesystem::path dir_;
  std::filesystem::path file_;
};

// Put in place of rename, it fails as the system call does: -1 with errno set. The reason in the
// reported message comes from errno, here "Input/output error".
int FailRename(const char*, const char*) {
  errno = EIO;
  return -1;
}

// Written by a newer host: a key this version does not know, keys out of order, text that
// needs escaping, a date-time with an offset and nanoseconds.
const char kHostFile[] =
    R"({"SDKVersion":"0.1.0","Zeta":{"b":1,"a":[1.50,2,"x"]},"IAMToken":"Bearer old",)"
    R"("APIEndpoint":"https://api.example.com/?a<b>&c","LoginAt":"2020-01-02T03:04:05.123456789+02:00",)"
    R"("UpdateCheckInterval":3600000000000,"Account":{"Name":"Acme","GUID":"g1"}})";

TEST_F(StoreTest, TokenWriteKeepsEveryKeySortedAndLeavesTheStamp) {
  WriteFile(file_, kHostFile);
  // Starts with wider permissions, so that the 0600 checked at the end can only come from the
  // write.
  chmod(file_.c_str(), 0644);
  auto store = Open();
  store->SetIAMToken("Bearer new");
  store->SetIAMRefreshToken("refresh");

  EXPECT_EQ(ReadFile(file_), R"({
  "APIEndpoint": "https://api.example.com/?a\u003cb\u003e\u0026c",
  "Account": {
    "GUID": "g1",
    "Name": "Acme"
  },
  "IAMRefreshToken": "refresh",
  "IAMToken": "Bearer new",
  "LoginAt": "2020-01-02T03:04:05.123456789+02:00",
  "SDKVersion": "0.1.0",
  "UpdateCheckInterval": 3600000000000,
  "Zeta": {
    "a": [
      1.5,
      2,
      "x"
    ],
    "b": 1
  }
})");
  EXPECT_EQ(Mode(file_), 0600u);
  EXPECT_EQ(store->IAMToken(), "Bearer new");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, TokenPairIsOneSaveThatReplacesEveryCaseVariantOfItsKeys) {
  // Keys the load matches without regard to case; sorted, "iamtoken" comes after "IAMToken" and
  // would win the next load.
  WriteFile(file_, R"({"iamtoken":"Bearer stale","IAMREFRESHTOKEN":"r-stale","IAMRefreshToken":"r-old",)"
                   R"("IamToKen":"Bearer other","IAMTokenExpiry":7})");
  auto store = Open();
  // The override belongs to the process, not to the store, so the previous function has to be put
  // back or later saves would fail too.
  const util::RenameFunc previous = util::SetRenameFuncForTesting(&FailRename);
  store->SetIAMTokens("Bearer new", "r-new");
  util::SetRenameFuncForTesting(previous);
  ASSERT_EQ(errors_.size(), 1u);  // one save, and it failed whole: the file is as it was
  // Neither token reached the file. Two separate saves would have reported two errors and could
  // have left one new token beside an old one.
  EXPECT_EQ(ReadFile(file_).find("new"), std::string::npos);

  // A failed save doesn't block the next one, unlike a failed load; the same values are written
  // although memory already holds them.
  store->SetIAMTokens("Bearer new", "r-new");
  // Four of the five keys are spellings of the two token names and collapse into two.
  // "IAMTokenExpiry" only begins like one of them, so it stays.
  EXPECT_EQ(ReadFile(file_), R"({
  "IAMRefreshToken": "r-new",
  "IAMToken": "Bearer new",
  "IAMTokenExpiry": 7
})");
  auto again = Open();
  EXPECT_EQ(again->IAMToken(), "Bearer new");
  EXPECT_EQ(again->IAMRefreshToken(), "r-new");

  // The single-token writes replace the variants too.
  WriteFile(file_, R"({"IAMToken":"Bearer a","iamtoken":"Bearer b"})");
  auto single = Open();
  single->SetIAMToken("Bearer c");
  EXPECT_EQ(ReadFile(file_), "{\n  \"IAMToken\": \"Bearer c\"\n}");
}

TEST_F(StoreTest, WholeRecordWriteDropsUnknownKeysOrdersTheRestAndStamps) {
  WriteFile(file_, kHostFile);
  auto store = Open();
  // Saves the whole record instead of editing the file's own keys, which is why "Zeta" is lost and
  // absent members appear.
  store->SetAccount(Account{"g2", "Other", "owner"});

  const std::string text = ReadFile(file_);
  EXPECT_EQ(text.find("Zeta"), std::string::npos);
  // rfind from position 0 asks whether the text starts this way.
  EXPECT_EQ(text.rfind("{\n  \"APIEndpoint\": \"https://api.example.com/?a\\u003cb\\u003e\\u0026c\",\n", 0), 0u)
      << text;
  // The order is the record's own, not sorted: Account follows the tokens. IAMRefreshToken wasn't
  // in the file and is written as an empty string.
  EXPECT_NE(text.find(R"("IAMToken": "Bearer old",
  "IAMRefreshToken": "",
  "Account": {
    "GUID": "g2",
    "Name": "Other",
    "Owner": "owner"
  },)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("LoginAt": "2020-01-02T03:04:05.123456789+02:00",)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("SDKVersion": "0.5.0",
  "UpdateCheckInterval": 3600000000000,)"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.back(), '}');
  // The stamp changes in memory as well as in the file, from 0.1.0 to 0.5.0.
  EXPECT_EQ(store->SDKVersion(), "0.5.0");

  // After a whole-record write a token write saves the record's keys, sorted.
  store->SetIAMToken("Bearer newer");
  const std::string after = ReadFile(file_);
  // The unknown key doesn't return: the token write now starts from the record's keys, not from
  // those first loaded.
  EXPECT_EQ(after.find("Zeta"), std::string::npos);
  EXPECT_LT(after.find("\"APIEndpoint\""), after.find("\"Account\""));  // byte order: 'P' < 'c'
  EXPECT_NE(after.find(R"("SDKVersion": "0.5.0")"), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, FileThatIsNotAUsableDocumentIsReportedAndLeftAlone) {
  // The deeply nested text is balanced, so its brackets are not the fault; the depth limit is what
  // gets reported.
  const struct {
    const char* why;
    std::string content;
    const char* problem;
  } cases[] = {
      {"broken JSON", R"({"IAMToken": "Bearer x",)", "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"not an object", R"(["IAMToken"])", "the top level is not a JSON object"},
      {"nested too deep", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 512 levels"},
  };
  for (const auto& c : cases) {
    // errors_ collects over the whole test, so it is emptied to let each case expect exactly one
    // entry.
    errors_.clear();
    WriteFile(file_, c.content);
    auto store = Open();
    EXPECT_FALSE(store->IsLoggedIn()) << c.why;
    EXPECT_EQ(store->Locale(), "") << c.why;
    // One entry after two questions: the first use loads and reports, and the second does not try
    // again.
    ASSERT_EQ(errors_.size(), 1u) << c.why;
    EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find(c.problem), std::string::npos) << errors_[0];
    EXPECT_EQ(ReadFile(file_), c.content) << c.why;
  }

  // Nor is it replaced by a later write, whose change stays in memory only.
  errors_.clear();
  WriteFile(file_, "{oops");
  auto store = Open();
  store->SetIAMToken("Bearer new");
  store->SetLocale("fr_FR");
  EXPECT_EQ(ReadFile(file_), "{oops");
  EXPECT_EQ(store->IAMToken(), "Bearer new");
  ASSERT_EQ(errors_.size(), 3u);  // the load, then each write of the main file
  // The write repeats the load's own reason behind its prefix, so the message still names the file
  // and why it could not be decoded.
  EXPECT_EQ(errors_[1].rfind("configuration not saved, because loading it failed: cannot decode " + file_.string(), 0),
            0u)
      << errors_[1];
}

TEST_F(StoreTest, MembersOfTheWrongTypeAreSkippedAndTheRestIsRead) {
  // One good token stands among members of the wrong kind, among them a number as text, a nested
  // wrong member, a null and a byte that is not UTF-8.
  const std::string content =
      R"({"IAMToken":"Bearer x","HTTPTimeout":"30","LoginAt":"yesterday","Account":{"GUID":5,"Name":"Acme"},)"
      R"("locale":"de_DE","Trace":null,"PluginRepos":[{"Name":"a","URL":"u"},7],"IsPrivate":"yes",)"
      R"("UpdateCheckInterval":1.5,"ColorEnabled":"false",)"
      "\"CloudName\":\"bad\xff\"}";
  WriteFile(file_, content);
  auto store = Open();
  EXPECT_EQ(store->IAMToken(), "Bearer x");
  // Text is not converted: "30" is skipped and the value stays 0.
  EXPECT_EQ(store->HTTPTimeout(), 0);
  EXPECT_TRUE(store->LoginAt().IsUnset());
  // Skipping works member by member, also inside an object: the numeric GUID is dropped and Name
  // is kept.
  EXPECT_EQ(store->CurrentAccount(), (Account{"", "Acme", ""}));
  EXPECT_EQ(store->Locale(), "de_DE");  // keys match without regard to case
  EXPECT_EQ(store->Trace(), "");
  // The element 7 is not a repository but keeps its place as an empty one, so the list still has
  // two entries.
  EXPECT_EQ(store->PluginRepos(), (std::vector<PluginRepo>{{"a", "u"}, {}}));
  EXPECT_FALSE(store->IsPrivateEndpointEnabled());
  EXPECT_EQ(store->UpdateCheckInterval().count(), 0);
  EXPECT_EQ(store->ColorEnabled(), "false");
  EXPECT_EQ(store->CloudName(), "bad\xEF\xBF\xBD");  // a byte that is not UTF-8 reads as U+FFFD
  EXPECT_TRUE(errors_.empty());
  // Reading alone never rewrites this file, however much of it was skipped.
  EXPECT_EQ(ReadFile(file_), content);

  // A token write keeps the values it could not read, as they were.
  store->SetIAMToken("Bearer y");
  // The write goes back to the file's own keys and values, so "30" survives although the store
  // answered 0 for it.
  const std::string after = ReadFile(file_);
  EXPECT_NE(after.find(R"("HTTPTimeout": "30")"), std::string::npos) << after;
  EXPECT_NE(after.find(R"("LoginAt": "yesterday")"), std::string::npos) << after;
}

TEST_F(StoreTest, UnreadableFileIsReportedWithTheSystemsReason) {
  std::filesystem::create_directories(file_);  // a directory where the file should be
  auto store = Open();
  EXPECT_EQ(store->IAMToken(), "");
  ASSERT_EQ(errors_.size(), 1u);
  // Opening a directory for reading can succeed, and the failure then comes with the read. Either
  // way the system's reason must reach the message.
  EXPECT_EQ(errors_[0], "cannot read " + file_.string() + ": Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(file_));
}

TEST_F(StoreTest, FileWithoutReadPermissionIsReportedAndKept) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteFile(file_, R"({"IAMToken":"Bearer x"})");
  // Write permission alone, so the file exists but can't be read.
  chmod(file_.c_str(), 0200);
  auto store = Open();
  EXPECT_FALSE(store->IsLoggedIn());
  ASSERT_FALSE(errors_.empty());
  EXPECT_EQ(errors_[0], "cannot read " + file_.string() + ": Permission denied");
  // The test needs read permission again for its own look at the content.
  chmod(file_.c_str(), 0600);
  EXPECT_EQ(ReadFile(file_), R"({"IAMToken":"Bearer x"})");
}

TEST_F(StoreTest, DirectoryThatCannotBeCreatedIsReported) {
  WriteFile(root_ / "plain", "not a directory");
  // Replaces the directory chosen in SetUp with one below a regular file, where no directory can
  // be made.
  env_.Set("KAVEXCLOUD_CONFIG_HOME", (root_ / "plain" / "conf").string());
  auto store = Open();
  EXPECT_EQ(store->Locale(), "");
  ASSERT_FALSE(errors_.empty());
  // The message names the plain file that stands in the way, not the "conf" below it.
  EXPECT_EQ(errors_[0], "cannot create directory " + (root_ / "plain").string() + ": Not a directory");
}

TEST_F(StoreTest, UnknownHomeIsReportedInsteadOfWritingToTheCurrentDirectory) {
  // Both persistors get an empty path, which stands for an unknown home. Used as it is, such a
  // path would lead to the current directory.
  auto store =
      NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(""), std::make_unique<DiskPersistor>(""), Collect());
  EXPECT_FALSE(store->IsLoggedIn());
  ASSERT_FALSE(errors_.empty());
  EXPECT_NE(errors_[0].find("home directory is unknown"), std::string::npos) << errors_[0];
}

TEST_F(StoreTest, FailedReplaceLeavesTheOldFileByteForByte) {
  WriteFile(file_, kHostFile);
  auto store = Open();
  // Forces the load before rename starts to fail, so the first error collected is the one from the
  // save.
  EXPECT_EQ(store->IAMToken(), "Bearer old");
  const util::RenameFunc previous = util::SetRenameFuncForTesting(&FailRename);
  store->SetIAMToken("Bearer new");
  store->SetLocale("fr_FR");
  util::SetRenameFuncForTesting(previous);

  EXPECT_EQ(ReadFile(file_), kHostFile);
  // At least two, because each setter reports its failed save of the main file, and SetLocale
  // writes the Cloud Foundry file as well.
  ASSERT_GE(errors_.size(), 2u);
  EXPECT_EQ(errors_[0], "cannot replace " + file_.string() + ": Input/output error");
  EXPECT_EQ(store->IAMToken(), "Bearer new");  // the change stays in memory
  // A save goes through a second file that is renamed over the old one. After a failure that file
  // must be gone; only the configuration file and the .cf entry may remain.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_TRUE(entry.path() == file_ || entry.path() == dir_ / ".cf") << "left behind: " << entry.path();
  }
}

TEST_F(StoreTest, LinkedFileIsUpdatedWhereItLives) {
  const auto real = root_ / "dotfiles" / "config.json";
  WriteFile(real, R"({"IAMToken":"Bearer old"})");
  std::filesystem::create_directories(dir_);
  std::filesystem::create_symlink(real, file_);
  auto store = Open();
  store->SetIAMToken("Bearer new");
  // Renaming over the link's own path would turn it into a regular file and leave the linked one
  // stale, so the save must follow the link first.
  EXPECT_TRUE(std::filesystem::is_symlink(file_));
  EXPECT_EQ(ReadFile(real), "{\n  \"IAMToken\": \"Bearer new\"\n}");
}

TEST_F(StoreTest, LoadsOnceOnFirstUseAndNeverAgain) {
  auto store = Open();
  EXPECT_FALSE(std::filesystem::exists(file_));  // nothing is read at construction
  // Written after the store was built, yet the next line sees it: the first question triggers the
  // load.
  WriteFile(file_, R"({"Locale":"de_DE"})");
  EXPECT_EQ(store->Locale(), "de_DE");
  WriteFile(file_, R"({"Locale":"fr_FR"})");
  EXPECT_EQ(store->Locale(), "de_DE");
  EXPECT_EQ(NewCoreConfig(nullptr)->Locale(), "fr_FR");  // a second instance reads for itself
}

TEST_F(StoreTest, ErrorHandlerCanBeReplacedAndMayUseTheStore) {
  WriteFile(file_, "{");
  auto store = Open();
  std::string seen;
  // Set before the first use, so the load error goes to this handler and not to the one from
  // Collect. The handler asks the store a question while that load is still being reported, which
  // must neither hang nor load again.
  store->SetErrorHandler([&](const util::Error& err) { seen = err.text() + " / locale=" + store->Locale(); });
  EXPECT_EQ(store->Locale(), "");
  EXPECT_EQ(seen.rfind("cannot decode " + file_.string() + ": not valid JSON: ", 0), 0u) << seen;
  // Present only if the nested Locale call returned.
  EXPECT_NE(seen.find(" / locale="), std::string::npos);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace vg::kit::configuration
