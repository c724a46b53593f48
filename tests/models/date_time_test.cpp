#include "models/date_time.hpp"

#include <gtest/gtest.h>

namespace vg::models {
namespace {

TEST(DateTime, AcceptedFormsAreWrittenWithMilliseconds) {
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
    auto t = DateTime::Parse(c.in);
    ASSERT_TRUE(t.ok()) << c.in << ": " << t.error().text();
    EXPECT_EQ(t->String(), c.out) << c.in;
  }
}

TEST(DateTime, RejectsEverythingElse) {
  const char* cases[] = {
      "2020-03-31 12:00:00",           // blank in place of T
      "2020-03-31t12:00:00Z",          //
      "2020-03-31T12:00:00z",          //
      "2020-03-31T12:00:00+0100",      // hhmm zone needs three or six fraction digits
      "2020-03-31T12:00:00.12+0100",   //
      "2020-03-31T12:00:00.1234+0100", //
      "2020-03-31T12:00:00+01",        //
      "2020-03-31T12:00:00.Z",         //
      "2020-03-31T12:00:00Zjunk",      //
      "2020-03-31T12:00+01:00",        // reduced precision has Z or nothing
      "2020-03-31T12:00:00+24:00",     //
      "2020-13-01T00:00:00Z",          //
      "2020-00-01T00:00:00Z",          //
      "2021-02-29T00:00:00Z",          //
      "1900-02-29T00:00:00Z",          //
      "2020-04-31T00:00:00Z",          //
      "2020-03-31T24:00:00Z",          //
      "2020-03-31T12:60:00Z",          //
      "2020-03-31T12:00:60Z",          //
      "2020-03-31T1:00:00Z",           //
      "20-03-31T12:00:00Z",            //
      "2020-03-31",                    //
      "2020-03-31T",                   //
      "now",                           //
  };
  for (const char* in : cases) {
    auto t = DateTime::Parse(in);
    EXPECT_FALSE(t.ok()) << in << " gave " << (t.ok() ? t->String() : "");
    if (!t.ok()) {
      EXPECT_NE(t.error().text().find(in), std::string::npos) << t.error().text();
    }
  }
}

TEST(DateTime, KeepsTheOffsetAndKnowsTheUnsetTime) {
  auto t = DateTime::Parse("2020-03-31T12:00:00.123456-0530");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->offset_minutes, -330);
  EXPECT_EQ(t->hour, 12);
  EXPECT_EQ(t->nanosecond, 123456000);

  EXPECT_TRUE(DateTime{}.IsZero());
  EXPECT_EQ(DateTime{}.String(), "0001-01-01T00:00:00.000Z");
  EXPECT_FALSE(DateTime::UnixEpoch().IsZero());
  EXPECT_FALSE(IsDateTime(""));
  EXPECT_TRUE(IsDateTime("2020-03-31T12:00"));
}

}  // namespace
}  // namespace vg::models
