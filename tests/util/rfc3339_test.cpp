#include "util/rfc3339.hpp"

#include <cstdlib>
#include <ctime>
#include <limits>

#include <gtest/gtest.h>

namespace vg::util {
namespace {

TEST(RFC3339Test, RoundTripsTheTextItReads) {
  for (const char* text : {"2020-01-02T03:04:05Z", "2020-01-02T03:04:05.123456789+02:00", "1999-12-31T23:59:59.5-03:30",
                           "0001-01-01T00:00:00Z", "2024-02-29T12:00:00.000001Z", "9999-12-31T23:59:59.999999999Z"}) {
    auto time = ParseRFC3339(text);
    ASSERT_TRUE(time) << text << ": " << time.error().text();
    EXPECT_EQ(FormatRFC3339(*time), text);
  }
}

TEST(RFC3339Test, NormalisesWhatItMayReadLoosely) {
  const std::pair<const char*, const char*> cases[] = {
      {"2020-01-02t03:04:05z", "2020-01-02T03:04:05Z"},
      {"2020-01-02T03:04:05.120000Z", "2020-01-02T03:04:05.12Z"},
      {"2020-01-02T03:04:05.000Z", "2020-01-02T03:04:05Z"},
      {"2020-01-02T03:04:05.1234567891234Z", "2020-01-02T03:04:05.123456789Z"},  // beyond nine digits: dropped
      {"2020-01-02T03:04:05+00:00", "2020-01-02T03:04:05Z"},
  };
  for (const auto& [in, out] : cases) {
    auto time = ParseRFC3339(in);
    ASSERT_TRUE(time) << in;
    EXPECT_EQ(FormatRFC3339(*time), out);
  }
}

TEST(RFC3339Test, RejectsWhatIsNotAValidDateTime) {
  for (const char* text :
       {"", "yesterday", "2020-13-01T00:00:00Z", "2021-02-29T00:00:00Z", "2020-04-31T00:00:00Z", "2020-01-01T24:00:00Z",
        "2020-01-01T00:60:00Z", "2020-01-01T00:00:60Z", "2020-01-01T00:00:00", "2020-01-01 00:00:00Z",
        "2020-01-01T00:00:00.Z", "2020-01-01T00:00:00+0200", "2020-01-01T00:00:00+24:00", "20-01-01T00:00:00Z",
        "2020-01-01T00:00:00Z ", "2020-01-01T0:00:00Z"}) {
    EXPECT_FALSE(ParseRFC3339(text)) << text;
  }
  EXPECT_EQ(ParseRFC3339("2020-13-01T00:00:00Z").error().text(),
            "cannot parse \"2020-13-01T00:00:00Z\" as an RFC 3339 date-time: month out of range");
}

TEST(RFC3339Test, KeepsTheOffsetAndTheMoment) {
  auto a = ParseRFC3339("2020-01-02T03:04:05+02:00").value();
  auto b = ParseRFC3339("2020-01-02T01:04:05Z").value();
  EXPECT_TRUE(a.Equal(b));
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a.OffsetSeconds(), 7200);
  EXPECT_EQ(a.UnixSeconds(), 1577927045);
  EXPECT_EQ(FormatRFC3339(a.InUTC()), "2020-01-02T01:04:05Z");
  EXPECT_TRUE(DateTime().IsUnset());
  EXPECT_EQ(FormatRFC3339(DateTime()), "0001-01-01T00:00:00Z");
  EXPECT_EQ(FormatRFC3339(DateTime::FromUnix(-1, 500000000)), "1969-12-31T23:59:59.5Z");
}

// A token's claims can carry any 64-bit count of seconds; the ends of the range still read as
// calendar times, with no arithmetic overflow on the way (the offset saturates).
TEST(RFC3339Test, TheEndsOfTheSecondsRange) {
  EXPECT_EQ(FormatRFC3339(DateTime::FromUnix(std::numeric_limits<std::int64_t>::max())),
            "292277026596-12-04T15:30:07Z");
  EXPECT_EQ(FormatRFC3339(DateTime::FromUnix(std::numeric_limits<std::int64_t>::min())),
            "-292277022657-01-27T08:29:52Z");
  EXPECT_EQ(DateTime::FromUnix(std::numeric_limits<std::int64_t>::max(), 0, 3600).Civil().hour, 15);
}

TEST(RFC3339Test, OtherFormsOfWriting) {
  const DateTime t = ParseRFC3339("2020-03-31T12:08:05.730912Z").value();
  using F = DateTimeFormat::Fraction;
  EXPECT_EQ(FormatDateTime(t, {F::kFixed, 3, true}), "2020-03-31T12:08:05.730Z");
  EXPECT_EQ(FormatDateTime(t, {F::kTrimmed, 3, false}), "2020-03-31T12:08:05.73+00:00");
  EXPECT_EQ(FormatDateTime(t, {F::kNone, 9, true}), "2020-03-31T12:08:05Z");
  EXPECT_EQ(FormatOffset(-(5 * 3600 + 30 * 60)), "-05:30");
}

TEST(RFC3339Test, LocalTimeFollowsTheTimeZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  EXPECT_EQ(FormatRFC3339(DateTime::FromUnixLocal(1585656485, 730000000)), "2020-03-31T08:08:05.73-04:00");
  EXPECT_EQ(FormatRFC3339(DateTime::FromUnixLocal(1577836800)), "2019-12-31T19:00:00-05:00");
  EXPECT_EQ(DateTime::Now().OffsetSeconds() % 3600, 0);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace vg::util
