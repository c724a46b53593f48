#include "util/rfc3339.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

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

TEST(ServiceTimeTest, AcceptedFormsAreWrittenWithMilliseconds) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"2020-03-31T12:00:00Z", "2020-03-31T12:00:00.000Z"},
      {"2020-03-31T12:00:00.123456Z", "2020-03-31T12:00:00.123Z"},
      {"2020-03-31T12:00:00.123456+05:30", "2020-03-31T12:00:00.123+05:30"},
      {"2020-03-31T12:00:00.123456-0530", "2020-03-31T12:00:00.123-05:30"},
      {"2020-03-31T12:00:00.123+0100", "2020-03-31T12:00:00.123+01:00"},
      {"2020-03-31T12:00:00.123-01:00", "2020-03-31T12:00:00.123-01:00"},
      {"2020-03-31T12:00:00+00:00", "2020-03-31T12:00:00.000Z"},  // a zero offset is Z
      {"2020-03-31T12:00:00-00:00", "2020-03-31T12:00:00.000Z"},
      {"2020-03-31T12:00:00.1Z", "2020-03-31T12:00:00.100Z"},
      {"2020-03-31T12:00:00.12345678901234+02:00", "2020-03-31T12:00:00.123+02:00"},
      {"2020-03-31T12:00:00.9999Z", "2020-03-31T12:00:00.999Z"},  // truncated, not rounded
      {"2020-03-31T12:00:00", "2020-03-31T12:00:00.000Z"},
      {"2020-03-31T12:00:00.5", "2020-03-31T12:00:00.500Z"},
      {"2020-03-31T12:07Z", "2020-03-31T12:07:00.000Z"},
      {"2020-03-31T12:07", "2020-03-31T12:07:00.000Z"},
      {"2020-02-29T23:59:59Z", "2020-02-29T23:59:59.000Z"},
      {"2000-02-29T00:00:00Z", "2000-02-29T00:00:00.000Z"},
      {"0001-01-01T00:00:00+01:00", "0001-01-01T00:00:00.000+01:00"},
      {"", "1970-01-01T00:00:00.000Z"},
  };
  for (const auto& c : cases) {
    auto t = ParseServiceTime(c.in);
    ASSERT_TRUE(t.ok()) << c.in << ": " << t.error().text();
    EXPECT_EQ(FormatServiceTime(*t), c.out) << c.in;
  }
}

TEST(ServiceTimeTest, RejectsEverythingElse) {
  const char* cases[] = {
      "2020-03-31 12:00:00",            // blank in place of T
      "2020-03-31t12:00:00Z",           //
      "2020-03-31T12:00:00z",           //
      "2020-03-31T12:00:00+0100",       // hhmm zone needs three or six fraction digits
      "2020-03-31T12:00:00.12+0100",    //
      "2020-03-31T12:00:00.1234+0100",  //
      "2020-03-31T12:00:00+01",         //
      "2020-03-31T12:00:00.Z",          //
      "2020-03-31T12:00:00Zjunk",       //
      "2020-03-31T12:00+01:00",         // reduced precision has Z or nothing
      "2020-03-31T12:00:00+24:00",      //
      "2020-13-01T00:00:00Z",           //
      "2020-00-01T00:00:00Z",           //
      "2021-02-29T00:00:00Z",           //
      "1900-02-29T00:00:00Z",           //
      "2020-04-31T00:00:00Z",           //
      "2020-03-31T24:00:00Z",           //
      "2020-03-31T12:60:00Z",           //
      "2020-03-31T12:00:60Z",           //
      "2020-03-31T1:00:00Z",            //
      "20-03-31T12:00:00Z",             //
      "2020-03-31",                     //
      "2020-03-31T",                    //
      "now",                            //
  };
  for (const char* in : cases) {
    auto t = ParseServiceTime(in);
    EXPECT_FALSE(t.ok()) << in << " gave " << (t.ok() ? FormatServiceTime(*t) : "");
    if (!t.ok()) {
      EXPECT_NE(t.error().text().find(in), std::string::npos) << t.error().text();
    }
  }
}

TEST(ServiceTimeTest, KeepsTheOffsetAndKnowsTheUnsetTime) {
  auto t = ParseServiceTime("2020-03-31T12:00:00.123456-0530");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->OffsetSeconds(), -330 * 60);
  EXPECT_EQ(t->Civil().hour, 12);
  EXPECT_EQ(t->Nanosecond(), 123456000);

  EXPECT_TRUE(DateTime{}.IsUnset());
  EXPECT_EQ(FormatServiceTime(DateTime{}), "0001-01-01T00:00:00.000Z");
  EXPECT_FALSE(ParseServiceTime("")->IsUnset());
}

// When a text has more than one field out of range, the message names the first in the order
// each reader checks them: the service's reader the day last, RFC 3339's the day before the hour.
TEST(ServiceTimeTest, NamesTheFieldOutOfRange) {
  EXPECT_EQ(ParseServiceTime("2021-02-29T24:00:00Z").error().text(),
            "parsing time \"2021-02-29T24:00:00Z\": hour out of range");
  EXPECT_EQ(ParseServiceTime("2021-02-29T00:00:00Z").error().text(),
            "parsing time \"2021-02-29T00:00:00Z\": day out of range");
  EXPECT_EQ(ParseRFC3339("2021-02-29T24:00:00Z").error().text(),
            "cannot parse \"2021-02-29T24:00:00Z\" as an RFC 3339 date-time: day out of range");
}

// The wire form is printf's for every moment the type can hold, inside the fixed widths and
// outside them, except that a year before 0 keeps four digits after its sign.
TEST(ServiceTimeTest, TheWireFormIsPrintfs) {
  const auto printf_form = [](const DateTime& t) {
    const CivilTime c = t.Civil();
    char buf[96];
    int n = std::snprintf(buf, sizeof buf, "%s%04lld-%02d-%02dT%02d:%02d:%02d.%03d", c.year < 0 ? "-" : "",
                          static_cast<long long>(c.year < 0 ? -c.year : c.year), c.month, c.day, c.hour, c.minute,
                          c.second, c.nanosecond / 1000000);
    std::string out(buf, static_cast<std::size_t>(n));
    const int minutes = t.OffsetSeconds() / 60;
    if (minutes == 0) return out + 'Z';
    const int abs = minutes < 0 ? -minutes : minutes;
    n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', abs / 60, abs % 60);
    return out + std::string(buf, static_cast<std::size_t>(n));
  };
  const struct {
    CivilTime civil;
    int offset_minutes;
  } cases[] = {
      {{}, 0},
      {{2020, 3, 31, 12, 8, 5, 730'000'000}, 0},
      {{1970, 1, 1, 0, 0, 0, 999'999}, 0},
      {{9999, 12, 31, 23, 59, 59, 999'999'999}, 0},
      {{0, 1, 1, 0, 0, 0, 0}, 0},
      {{2020, 3, 31, 12, 8, 5, 123'456'789}, 330},
      {{2020, 3, 31, 12, 8, 5, 0}, -330},
      {{2020, 3, 31, 12, 8, 5, 0}, -1},
      {{2020, 3, 31, 12, 8, 5, 0}, 99 * 60 + 59},
      {{2020, 3, 31, 12, 8, 5, 0}, 100 * 60},  // wider than two digits of hours
      {{10000, 1, 1, 0, 0, 0, 0}, 0},          // a fifth digit of year
      {{-1, 1, 1, 0, 0, 0, 0}, 0},             // a sign
  };
  for (const auto& c : cases) {
    const DateTime t = DateTime::FromCivil(c.civil, c.offset_minutes * 60).value();
    EXPECT_EQ(FormatServiceTime(t), printf_form(t)) << printf_form(t);
  }
  EXPECT_EQ(FormatServiceTime(DateTime::FromCivil({-1, 1, 1}, 0).value()), "-0001-01-01T00:00:00.000Z");
}

}  // namespace
}  // namespace vg::util
