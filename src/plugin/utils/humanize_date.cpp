#include "plugin/utils/humanize_date.hpp"

#include <optional>

#include "kit/trace/printer.hpp"

namespace vg::plugin::utils {
namespace {

// Only the service's own UTC form is shown in the local zone: YYYY-MM-DDThh:mm:ss, up to nine
// fraction digits, and an upper-case T and Z; every field in range.
std::optional<util::DateTime> ReadUtc(const std::string& s) {
  constexpr std::size_t kShortest = 20;  // no fraction
  constexpr std::size_t kLongest = 30;   // nine fraction digits
  if (s.size() < kShortest || s.size() > kLongest || s[10] != 'T' || s.back() != 'Z') return std::nullopt;
  auto parsed = util::ParseRFC3339(s);
  if (!parsed) return std::nullopt;
  return *parsed;
}

// The bounds of the four-digit years in UTC: 0000-01-01T00:00:00Z and 10000-01-01T00:00:00Z.
constexpr std::int64_t kYearZero = -62167219200;
constexpr std::int64_t kYearTenThousand = 253402300800;

}  // namespace

std::string HumanizeDate(const std::string& theDate) {
  if (theDate == "1970-01-01T00:00:00.000Z") return "-";
  auto parsed = ReadUtc(theDate);
  if (!parsed) {
    const std::string why = "parsing time \"" + theDate + "\": not a UTC date-time of the form YYYY-MM-DDThh:mm:ssZ";
    kit::trace::Logger().Printf("returning as usual %s\n", {why});
    return theDate;
  }
  return util::FormatLocalTime(*parsed);
}

std::string HumanizeDate(const util::DateTime& when) {
  // Anything the wire form writes otherwise than in UTC with four digits of year takes the long
  // way, which shows it as it is.
  if (when.OffsetSeconds() != 0 || when.UnixSeconds() < kYearZero || when.UnixSeconds() >= kYearTenThousand) {
    return HumanizeDate(util::FormatServiceTime(when));
  }
  if (when.UnixSeconds() == 0 && when.Nanosecond() < 1'000'000) return "-";
  return util::FormatLocalTime(when);
}

}  // namespace vg::plugin::utils
