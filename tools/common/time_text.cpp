#include "common/time_text.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vg::tools::common {
namespace {

std::string DateTime(std::int64_t millis) {
  std::time_t secs = std::time_t(millis / 1000 - (millis % 1000 < 0 ? 1 : 0));
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

int MillisPart(std::int64_t millis) { return int(((millis % 1000) + 1000) % 1000); }

}  // namespace

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string FormatMillisUtc(std::int64_t millis) {
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%03dZ", MillisPart(millis));
  return DateTime(millis) + frac;
}

std::string FormatRfc3339Utc(std::int64_t millis) {
  int ms = MillisPart(millis);
  if (ms == 0) return DateTime(millis) + "Z";
  std::string frac = std::to_string(1000 + ms).substr(1);
  while (frac.back() == '0') frac.pop_back();
  return DateTime(millis) + "." + frac + "Z";
}

}  // namespace vg::tools::common
