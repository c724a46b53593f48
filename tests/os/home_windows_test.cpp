// The Windows rules of the seam, run under Wine: the home directory from the profile's variables,
// non-ASCII values read as UTF-8, the configuration file replaced in place.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "os/atomic_file.hpp"
#include "os/environment.hpp"
#include "os/files.hpp"
#include "os/home.hpp"
#include "os/platform.hpp"
#include "os/text_windows.hpp"

namespace vg::os {
namespace {

// Sets (or with nullptr removes) a variable for one scope, through the system's UTF-16 block.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(windows::Widen(name)) {
    wchar_t buf[1024];
    const DWORD n = GetEnvironmentVariableW(name_.c_str(), buf, 1024);
    // On success the call returns the length without the terminating null. 0 means unset or empty,
    // and 1024 or more is the size it would have needed, with nothing usable in buf.
    had_ = n > 0 && n < 1024;
    if (had_) before_.assign(buf, n);
    // A null value makes the system remove the variable. The widened temporary lives until the end
    // of the statement, so its pointer holds for the call.
    SetEnvironmentVariableW(name_.c_str(), value ? windows::Widen(value).c_str() : nullptr);
  }
  ~EnvScope() { SetEnvironmentVariableW(name_.c_str(), had_ ? before_.c_str() : nullptr); }

 private:
  std::wstring name_;
  std::wstring before_;
  bool had_ = false;
};

TEST(WindowsHome, HomeDriveAndPathWhenTheyGiveAnythingElseUserProfile) {
  // Drive and path are simply joined, and one of them is enough: "D:" without a path gives "D:",
  // although a profile is set. The profile counts only when both give nothing.
  const struct {
    const char* drive;
    const char* path;
    const char* profile;
    const char* home;
  } cases[] = {
      {"D:", "\\Users\\J\xC3\xB6rg", "C:\\Users\\other", "D:\\Users\\J\xC3\xB6rg"},
      {"D:", nullptr, "C:\\Users\\other", "D:"},
      {nullptr, "\\Users\\x", "C:\\Users\\other", "\\Users\\x"},
      {"", "", "C:\\Users\\\xE5\xB1\xB1\xE7\x94\xB0", "C:\\Users\\\xE5\xB1\xB1\xE7\x94\xB0"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    // The three scopes end with each pass, so no row sees the variables of the one before.
    EnvScope drive("HOMEDRIVE", c.drive);
    EnvScope path("HOMEPATH", c.path);
    EnvScope profile("USERPROFILE", c.profile);
    EXPECT_EQ(UserHomeDir(), c.home) << (c.drive ? c.drive : "-") << " " << (c.path ? c.path : "-");
  }
}

TEST(WindowsEnvironment, ValuesAreUtf8BothWays) {
  // Clears the variable for the first check, and on leaving also undoes the Setenv below.
  EnvScope unset("VG_TEST_VALUE", nullptr);
  EXPECT_EQ(Getenv("VG_TEST_VALUE"), "");
  ASSERT_EQ(Setenv("VG_TEST_VALUE", "gw-\xC3\xA9t\xC3\xA9-\xF0\x9F\x9A\x80"), 0);
  EXPECT_EQ(Getenv("VG_TEST_VALUE"), "gw-\xC3\xA9t\xC3\xA9-\xF0\x9F\x9A\x80");
  std::wstring wide(64, L'\0');
  // Reads past Getenv, straight from the system, so a matching mistake in Setenv and Getenv would
  // still show. The resize cuts the buffer to the length returned.
  wide.resize(GetEnvironmentVariableW(L"VG_TEST_VALUE", wide.data(), 64));
  EXPECT_EQ(wide, L"gw-\u00E9t\u00E9-\U0001F680");
}

TEST(WindowsFiles, ConfigurationIsReplacedWholeUnderANonAsciiName) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  // GetTempPathW ends its path with a backslash, so the name follows directly. Two levels are
  // asked for, the outer one with a non-ASCII name.
  const std::string dir = windows::Narrow(temp) + "vg-os-test-\xC3\xBC\\.kavexcloud";
  std::string failed;
  ASSERT_EQ(MakePrivateDirectories(dir, failed), 0) << failed;
  const std::string file = dir + PathSeparator() + "config.json";
  ASSERT_EQ(WriteFileAtomic(file, "{\"a\":1}\n").text, "");
  ASSERT_EQ(WriteFileAtomic(file, "{}").text, "");
  std::string bytes;
  ASSERT_EQ(ReadFileBytes(file, bytes), 0);
  EXPECT_EQ(bytes, "{}");  // no "\r\n", nothing of the longer first content
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(windows::Widen(dir + "\\*").c_str(), &found);
  int entries = 0;
  // FindFirstFileW has already filled `found` with the first match, so the loop counts before it
  // asks for the next.
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") ++entries;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(entries, 1);  // no temporary file left
  SetFileAttributesW(windows::Widen(file).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(WriteFileAtomic(file, "x").text, "cannot write " + file + ": Permission denied");
  // The directory has a fixed name and stays behind, so a file left read-only would make the next
  // run's first write fail.
  SetFileAttributesW(windows::Widen(file).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(std::string(OperatingSystemName()), "windows");
}

}  // namespace
}  // namespace vg::os
