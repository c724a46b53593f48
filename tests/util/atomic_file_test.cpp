#include "util/atomic_file.hpp"

#include <cerrno>
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.hpp"

namespace vg::util {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  static std::string Read(const std::filesystem::path& path) { return test::ReadFile(path.string()); }
  static unsigned Mode(const std::filesystem::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
  test::TempDir temp_;
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithTheGivenMode) {
  const auto file = dir_ / "settings.json";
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
  errno = EXDEV;
  return -1;
}

TEST_F(AtomicFileTest, FailedRenameLeavesTheOldFileAndNoTemporary) {
  const auto file = dir_ / "settings.json";
  ASSERT_FALSE(WriteFileAtomic(file.string(), "old"));
  const RenameFunc previous = SetRenameFuncForTesting(&FailRename);
  const Error err = WriteFileAtomic(file.string(), "new");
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
  std::filesystem::create_symlink(std::filesystem::path("real") / "settings.json", link);
  ASSERT_FALSE(WriteFileAtomic(link.string(), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
}

}  // namespace
}  // namespace vg::util
