#include "plugin/utils/humanize_date.hpp"

#include <ctime>
#include <optional>

#include "kit/trace/printer.hpp"

namespace vg::plugin::utils {
namespace {

struct UtcTime {
  std::tm tm{};
  std::string fraction;  // the digits after the point, possibly empty
};

bool Digits(const std::string& s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Accepts exactly YYYY-MM-DDTHH:MM:SS[.f{1,9}]Z with every field in range.
std::optional<UtcTime> ParseUtc(const std::string& s) {
  int y, mo, d, h, mi, se;
  if (!Digits(s, 0, 4, y) || s.size() < 20 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
      s[16] != ':' || !Digits(s, 17, 2, se)) {
    return std::nullopt;
  }
  std::size_t pos = 19;
  UtcTime t;
  if (s[pos] == '.') {
    ++pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') t.fraction += s[pos++];
    if (t.fraction.empty() || t.fraction.size() > 9) return std::nullopt;
  }
  if (pos + 1 != s.size() || s[pos] != 'Z') return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > DaysIn(y, mo) || h > 23 || mi > 59 || se > 59) return std::nullopt;
  t.tm.tm_year = y - 1900;
  t.tm.tm_mon = mo - 1;
  t.tm.tm_mday = d;
  t.tm.tm_hour = h;
  t.tm.tm_min = mi;
  t.tm.tm_sec = se;
  return t;
}

}  // namespace

std::string HumanizeDate(const std::string& theDate) {
  if (theDate == "1970-01-01T00:00:00.000Z") return "-";
  auto parsed = ParseUtc(theDate);
  if (!parsed) {
    const std::string why = "parsing time \"" + theDate + "\": not a UTC date-time of the form YYYY-MM-DDThh:mm:ssZ";
    kit::trace::Logger().Printf("returning as usual %s\n", {why});
    return theDate;
  }
  const std::time_t when = timegm(&parsed->tm);
  std::tm local{};
  localtime_r(&when, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  std::string out = buf;
  std::string millis = parsed->fraction.substr(0, 3);
  while (!millis.empty() && millis.back() == '0') millis.pop_back();
  if (!millis.empty()) out += "." + millis;
  const long offset = local.tm_gmtoff / 60;
  const long abs = offset < 0 ? -offset : offset;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', abs / 60, abs % 60);
  return out + buf;
}

}  // namespace vg::plugin::utils
