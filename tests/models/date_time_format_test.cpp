#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "models/date_time.hpp"

namespace vg::models {
namespace {

std::string PrintfForm(const DateTime& t) {
  char buf[96];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                        t.minute, t.second, t.nanosecond / 1000000);
  std::string out(buf, static_cast<std::size_t>(n));
  if (t.offset_minutes == 0) return out + 'Z';
  const int abs = t.offset_minutes < 0 ? -t.offset_minutes : t.offset_minutes;
  n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", t.offset_minutes < 0 ? '-' : '+', abs / 60, abs % 60);
  return out + std::string(buf, static_cast<std::size_t>(n));
}

// The wire form is printf's, whatever the fields hold, inside the fixed widths and outside them.
TEST(DateTimeFormat, IsPrintfsFormForAnyFields) {
  const DateTime cases[] = {
      {},
      {2020, 3, 31, 12, 8, 5, 730'000'000, 0},
      {1970, 1, 1, 0, 0, 0, 999'999, 0},
      {9999, 12, 31, 23, 59, 59, 999'999'999, 0},
      {0, 1, 1, 0, 0, 0, 0, 0},
      {2020, 3, 31, 12, 8, 5, 123'456'789, 330},
      {2020, 3, 31, 12, 8, 5, 0, -330},
      {2020, 3, 31, 12, 8, 5, 0, -1},
      {2020, 3, 31, 12, 8, 5, 0, 99 * 60 + 59},
      {2020, 3, 31, 12, 8, 5, 0, 100 * 60},      // wider than two digits of hours
      {10000, 1, 1, 0, 0, 0, 0, 0},              // a fifth digit of year
      {-1, 1, 1, 0, 0, 0, 0, 0},                 // a sign
      {2020, 100, 1, 0, 0, 0, 0, 0},             //
      {2020, 1, 1, -1, 0, 0, 0, 0},              //
      {2020, 1, 1, 0, 0, 0, 1'000'000'000, 0},   // a fourth digit of milliseconds
      {2020, 1, 1, 0, 0, 0, -1'000'000, 0},      //
  };
  for (const auto& t : cases) EXPECT_EQ(t.String(), PrintfForm(t)) << PrintfForm(t);
}

}  // namespace
}  // namespace vg::models
