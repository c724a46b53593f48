/*
 * Checks that WriteFileAtomic replaces a file whole or leaves the old one, and that it tidies up
 * after itself. The fixture gives each test its own directory, and an entry count of one shows
 * that no temporary was left there. A returned Error is true on failure, so ASSERT_FALSE around a
 * save means it worked. The test hooks outlast a call: the rename hook is put back, and the step
 * hook is set only in a forked child.
 */
#include "util/atomic_file.hpp"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/temp_dir.hpp"

namespace vg::util {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  static std::string Read(const std::filesystem::path& path) { return test::ReadFile(path.string()); }
  // 07777 drops the file type and keeps the permission and special bits: 0100644 becomes 0644. If
  // stat fails, st is still zeroed and the mode reads as 0.
  static unsigned Mode(const std::filesystem::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  test::TempDir temp_;
  // Members are initialised in the order they are declared, so temp_ must stay above dir_.
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithTheGivenMode) {
  const auto file = dir_ / "settings.json";
  // Under this mask a plain create with 0644 would give 0600, so the writer has to set the mode
  // explicitly.
  const mode_t old_mask = umask(0077);
  ASSERT_FALSE(WriteFileAtomic(file.string(), "first", 0644));
  umask(old_mask);
  EXPECT_EQ(Read(file), "first");
  EXPECT_EQ(Mode(file), 0644u);  // the umask does not apply

  ASSERT_FALSE(WriteFileAtomic(file.string(), "second"));
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Entries(), 1u);
}

int FailRename(const char*, const char*) {
  // The error text is made from errno, so a function used in place of rename must set it as well
  // as return -1.
  errno = EXDEV;
  return -1;
}

TEST_F(AtomicFileTest, FailedRenameLeavesTheOldFileAndNoTemporary) {
  const auto file = dir_ / "settings.json";
  ASSERT_FALSE(WriteFileAtomic(file.string(), "old"));
  const RenameFunc previous = SetRenameFuncForTesting(&FailRename);
  const Error err = WriteFileAtomic(file.string(), "new");
  // Restored before the first ASSERT that follows, which could leave the test and keep the failing
  // rename for later ones.
  SetRenameFuncForTesting(previous);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.text(), "cannot replace " + file.string() + ": Invalid cross-device link");
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, MissingDirectoryIsAnErrorNamingTheFile) {
  const auto file = dir_ / "missing" / "settings.json";
  const Error err = WriteFileAtomic(file.string(), "x");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.text(), "cannot create a temporary file for " + file.string() + ": No such file or directory");
}

TEST_F(AtomicFileTest, ReplacesTheTargetOfALinkAndKeepsTheLink) {
  std::filesystem::create_directory(dir_ / "real");
  const auto target = dir_ / "real" / "settings.json";
  const auto link = dir_ / "settings.json";
  ASSERT_FALSE(WriteFileAtomic(target.string(), "old"));
  // The link's text is relative to the directory of the link, so the writer must resolve it there.
  // Renaming over the link itself would turn it into a file and leave the target old.
  std::filesystem::create_symlink(std::filesystem::path("real") / "settings.json", link);
  ASSERT_FALSE(WriteFileAtomic(link.string(), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
}

TEST_F(AtomicFileTest, FileItsOwnerMayNotWriteIsNeverReplaced) {
  const auto file = dir_ / "settings.json";
  ASSERT_FALSE(WriteFileAtomic(file.string(), "old", 0400));
  // A rename needs write permission on the directory only, so the file's own mode has to be
  // checked for this save to be refused.
  const Error err = WriteFileAtomic(file.string(), "new");
  ASSERT_TRUE(err);
  EXPECT_EQ(err.text(), "cannot write " + file.string() + ": Permission denied");
  EXPECT_EQ(Read(file), "old");
  EXPECT_EQ(Mode(file), 0400u);
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ReadOnlyDirectoryGetsTheFileRewrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const auto file = dir_ / "settings.json";
  // The old text is longer than the new one, so a rewrite that did not shorten the file would
  // leave its tail.
  ASSERT_FALSE(WriteFileAtomic(file.string(), "an old and longer content"));
  chmod(dir_.c_str(), 0500);
  const Error err = WriteFileAtomic(file.string(), "new");
  // A file that is not there cannot be written in place: the directory's refusal stands.
  const Error missing = WriteFileAtomic((dir_ / "other.json").string(), "x");
  chmod(dir_.c_str(), 0700);
  EXPECT_FALSE(err) << err.text();
  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Entries(), 1u);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing.text(),
            "cannot create a temporary file for " + (dir_ / "other.json").string() + ": Permission denied");
}

InPlaceStepPoint g_kill_at;

void KillAtChosenPoint(InPlaceStepPoint point) {
  // SIGKILL cannot be caught, so no clean-up code runs, as in a real crash.
  if (point == g_kill_at) raise(SIGKILL);
}

// A save into a directory that refuses new files, killed at each moment of the rewrite: the file
// is always the old document or the new one (blanks after it allowed), never empty or cut, both
// when the new document is shorter than the old and when it is longer.
TEST_F(AtomicFileTest, ReadOnlyDirectoryRewriteKilledAtAnyPointLeavesAWholeDocument) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const auto file = dir_ / "config.json";
  const std::string longer = R"({"IAMToken": "Bearer old-and-long", "Locale": "de_DE", "Trace": "false"})";
  const std::string shorter = R"({"IAMToken": "Bearer new"})";
  const struct {
    InPlaceStepPoint point;
    const char* name;
  } points[] = {{InPlaceStepPoint::kBeforeWrite, "before the write"},
                {InPlaceStepPoint::kAfterWrite, "after the write"},
                {InPlaceStepPoint::kAfterShorten, "after shortening"}};
  for (const auto& [old_doc, new_doc] : {std::pair{longer, shorter}, std::pair{shorter, longer}}) {
    for (const auto& p : points) {
      chmod(dir_.c_str(), 0700);
      ASSERT_FALSE(WriteFileAtomic(file.string(), old_doc));
      // The old document is in place before the directory is closed, so only the child's save has
      // to work in place.
      chmod(dir_.c_str(), 0500);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        g_kill_at = p.point;
        util::SetInPlaceStepFuncForTesting(&KillAtChosenPoint);
        (void)WriteFileAtomic(file.string(), new_doc);
        _exit(0);  // not reached: the step kills
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      chmod(dir_.c_str(), 0700);
      // A child that got as far as _exit was not killed at the chosen point, and its file would
      // prove nothing.
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << p.name;

      const std::string content = Read(file);
      // Cuts off blanks after the document. When the 26-character text overwrites the 72-character
      // one, up to 46 blanks may follow it; the last other character is at 25, so 26 are kept. For
      // an empty file npos + 1 is 0, and the empty result matches neither document.
      const std::string doc = content.substr(0, content.find_last_not_of(' ') + 1);
      EXPECT_TRUE(doc == old_doc || doc == new_doc) << p.name << ": " << content;
      EXPECT_TRUE(nlohmann::json::accept(content)) << p.name << ": " << content;
      // Nothing is shortened before the new document is whole; once shortened it is exact.
      if (p.point == InPlaceStepPoint::kBeforeWrite) {
        EXPECT_EQ(content, old_doc);
      }
      if (p.point == InPlaceStepPoint::kAfterShorten) {
        EXPECT_EQ(content, new_doc);
      }
      EXPECT_EQ(Entries(), 1u) << p.name;
    }
  }
}

TEST_F(AtomicFileTest, StaleTemporariesOfTheFileAreRemoved) {
  const auto file = dir_ / "settings.json";
  const auto age = [&](const char* name, std::chrono::minutes minutes) {
    test::WriteFile((dir_ / name).string(), "tokens");
    std::filesystem::last_write_time(dir_ / name, std::filesystem::file_time_type::clock::now() - minutes);
  };
  // Temporaries are judged by age: 11 minutes is stale, 2 is not.
  age(".settings.json.tmp-old111", std::chrono::minutes(11));
  age(".settings.json.tmp-new222", std::chrono::minutes(2));  // a save that may still be running
  age(".other.json.tmp-old333", std::chrono::minutes(60));    // another file's
  std::filesystem::create_directory(dir_ / ".settings.json.tmp-dir444");
  // Old enough and named like a temporary of this file, but a directory, so it must stay.
  std::filesystem::last_write_time(dir_ / ".settings.json.tmp-dir444",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::minutes(60));
  ASSERT_FALSE(WriteFileAtomic(file.string(), "new"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".settings.json.tmp-old111"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / ".settings.json.tmp-new222"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / ".other.json.tmp-old333"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / ".settings.json.tmp-dir444"));
  EXPECT_EQ(Read(file), "new");
}

}  // namespace
}  // namespace vg::util
