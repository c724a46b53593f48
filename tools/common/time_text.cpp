/*
 * Turns millisecond clock counts into UTC text through util's date type.
 */
#include "common/time_text.hpp"

#include <chrono>

#include "util/rfc3339.hpp"

namespace vg::tools::common {
namespace {

util::DateTime FromMillis(std::int64_t millis) {
  // Rounds down, so the fraction stays non-negative before 1970: -1500 gives -2 seconds and 500
  // ms, passed on as 500000000 nanoseconds.
  const std::int64_t secs = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
  return util::DateTime::FromUnix(secs, (millis - secs * 1000) * 1000000);
}

}  // namespace

std::int64_t NowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string FormatMillisUtc(std::int64_t millis) {
  return util::FormatDateTime(FromMillis(millis), {util::DateTimeFormat::Fraction::kFixed, 3, true});
}

std::string FormatRfc3339Utc(std::int64_t millis) { return util::FormatRFC3339(FromMillis(millis)); }

}  // namespace vg::tools::common
