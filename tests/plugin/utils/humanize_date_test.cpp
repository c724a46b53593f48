#include "plugin/utils/humanize_date.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "util/rfc3339.hpp"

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
  for (const char* s :
       {"2020-03-31T12:08:05.000+02:00", "2020-13-31T12:08:05Z", "2021-02-29T00:00:00Z", "2020-03-31T24:00:00Z",
        "2020-03-31T12:08:05.Z", "2020-03-31T12:08:05.1234567890Z", "2020-03-31 12:08:05Z", "", "garbage"}) {
    EXPECT_EQ(HumanizeDate(s), s);
  }
}

// The C library's own reading of a valid time: timegm, localtime_r, strftime and printf, with
// the year in at least four digits (strftime's %Y writes year 1 as "1").
std::string LibraryForm(const util::DateTime& time) {
  const util::CivilTime d = time.Civil();
  std::tm utc{};
  utc.tm_year = static_cast<int>(d.year - 1900);
  utc.tm_mon = d.month - 1;
  utc.tm_mday = d.day;
  utc.tm_hour = d.hour;
  utc.tm_min = d.minute;
  utc.tm_sec = d.second;
  const std::time_t when = timegm(&utc);
  std::tm local{};
  localtime_r(&when, &local);
  char buf[64];
  const long long year = local.tm_year + 1900LL;
  std::snprintf(buf, sizeof buf, "%s%04lld", year < 0 ? "-" : "", year < 0 ? -year : year);
  std::string out = buf;
  std::strftime(buf, sizeof buf, "-%m-%dT%H:%M:%S", &local);
  out += buf;
  char millis[8];
  std::snprintf(millis, sizeof millis, "%03d", d.nanosecond / 1000000);
  std::string ms = millis;
  while (!ms.empty() && ms.back() == '0') ms.pop_back();
  if (!ms.empty()) out += "." + ms;
  const long offset = local.tm_gmtoff / 60;
  const long abs = offset < 0 ? -offset : offset;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', abs / 60, abs % 60);
  return out + buf;
}

// The time as read shows as its text does, in zones with daylight saving (on both sides of
// each change), with odd offsets and far from UTC, for times near the ends of the calendar.
TEST_F(HumanizeDateTest, ATimeAsReadShowsAsItsTextAndAsTheCLibraryHasIt) {
  const char* zones[] = {
      "UTC0",           "EST5EDT,M3.2.0,M11.1.0", "Europe/Berlin",      "America/New_York",  "Australia/Lord_Howe",
      "Asia/Kathmandu", "America/St_Johns",       "Pacific/Kiritimati", "Pacific/Pago_Pago", "Europe/Dublin"};
  const char* times[] = {
      "2026-03-08T06:59:59.999Z", "2026-03-08T07:00:00.000Z",  // New York springs forward at 07:00 UTC
      "2026-11-01T05:59:59.5Z",   "2026-11-01T06:00:00.05Z",   // and falls back at 06:00 UTC
      "2026-03-29T00:59:59Z",     "2026-03-29T01:00:00Z",      // Europe at 01:00 UTC
      "2026-10-25T00:59:59Z",     "2026-10-25T01:00:00.001Z",  //
      "2026-04-04T14:59:59Z",     "2026-04-04T15:00:00Z",      // Lord Howe, half an hour back
      "2024-02-29T23:30:00.123Z", "1970-01-01T00:00:00.001Z",  // a leap day; just after the epoch
      "1969-12-31T23:59:59Z",     "1901-12-13T20:45:52Z",      // before the epoch; the oldest 32-bit time
      "2038-01-19T03:14:08Z",     "2100-06-30T12:00:00Z",      // past 32 bits; past the zone files' lists
      "1000-01-01T00:00:00Z",     "1000-01-01T12:00:00Z",      // a local year of three digits west of UTC
      "0001-01-01T00:00:00Z",     "9999-12-31T23:59:59.999Z",  // the ends: local years 0 and 10000
      "0000-01-01T00:00:00Z",     "0099-06-15T12:00:00Z",      // local year -1 west of UTC; two digits
  };
  for (const char* zone : zones) {
    SetZone(zone);
    for (const char* text : times) {
      auto when = util::ParseServiceTime(text);
      ASSERT_TRUE(when.ok()) << text;
      SCOPED_TRACE(std::string(zone) + " " + text);
      EXPECT_EQ(HumanizeDate(*when), HumanizeDate(util::FormatServiceTime(*when)));
      EXPECT_EQ(HumanizeDate(*when), LibraryForm(*when));
    }
  }
}

// The epoch within its millisecond is "-"; a time with an offset or a year past four digits
// takes the text's way and shows as it is.
TEST_F(HumanizeDateTest, ATimeAsReadOutsideTheUsualShowsAsItsText) {
  SetZone("EST5");
  auto epoch = util::ParseServiceTime("1970-01-01T00:00:00.000999Z");
  ASSERT_TRUE(epoch.ok());
  EXPECT_EQ(HumanizeDate(*epoch), "-");
  const util::CivilTime usual{2020, 3, 31, 12, 8, 5, 0};
  util::CivilTime far = usual;
  far.year = 10000;
  util::CivilTime before = usual;
  before.year = -1;
  const util::DateTime odd[] = {util::DateTime::FromCivil(usual, 90 * 60).value(),
                                util::DateTime::FromCivil(far, 0).value(),
                                util::DateTime::FromCivil(before, 0).value()};
  for (const auto& when : odd) {
    const std::string text = util::FormatServiceTime(when);
    EXPECT_EQ(HumanizeDate(when), HumanizeDate(text)) << text;
    EXPECT_EQ(HumanizeDate(when), text);
  }
}

}  // namespace
}  // namespace vg::plugin::utils
