#include "plugin/utils/humanize_date.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vg::plugin::utils {
namespace {

class HumanizeDateTest : public ::testing::Test {
 protected:
  void SetZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::optional<std::string> saved_ = std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

TEST_F(HumanizeDateTest, ConvertsUtcToTheLocalZone) {
  SetZone("EST5");  // five hours behind UTC, no daylight saving
  EXPECT_EQ(HumanizeDate("2020-03-31T12:08:05.730Z"), "2020-03-31T07:08:05.73-05:00");
  EXPECT_EQ(HumanizeDate("2020-03-31T02:08:05.123456789Z"), "2020-03-30T21:08:05.123-05:00");
  SetZone("UTC0");
  EXPECT_EQ(HumanizeDate("2020-03-31T12:08:05.000Z"), "2020-03-31T12:08:05+00:00");
  EXPECT_EQ(HumanizeDate("2020-03-31T12:08:05Z"), "2020-03-31T12:08:05+00:00");
  SetZone("IST-5:30");
  EXPECT_EQ(HumanizeDate("2020-03-31T12:08:05.5Z"), "2020-03-31T17:38:05.5+05:30");
}

TEST_F(HumanizeDateTest, KeepsAnythingElseAsItCame) {
  SetZone("UTC0");
  EXPECT_EQ(HumanizeDate("1970-01-01T00:00:00.000Z"), "-");
  for (const char* s : {"2020-03-31T12:08:05.000+02:00", "2020-13-31T12:08:05Z", "2021-02-29T00:00:00Z",
                        "2020-03-31T24:00:00Z", "2020-03-31T12:08:05.Z", "2020-03-31T12:08:05.1234567890Z",
                        "2020-03-31 12:08:05Z", "", "garbage"}) {
    EXPECT_EQ(HumanizeDate(s), s);
  }
}

}  // namespace
}  // namespace vg::plugin::utils
