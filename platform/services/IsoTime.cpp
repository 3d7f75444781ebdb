/*
 * Converts between system clock time points and ISO-8601 text. Utc and Local write the two forms,
 * and Parse reads both: text with Z or an offset is computed by plain day arithmetic, independent
 * of the machine's time zone, while text without one goes through mktime and the current zone.
 */
#include "platform/services/IsoTime.h"

#include <cstdio>
#include <ctime>

namespace engine::IsoTime {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day comes last and January and February belong to
  // the year before. 2000-03-01 gives era 5 with day 0 in it: 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

std::string Utc(TimePoint t) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  // Rounds down rather than towards zero, so millis stays in 0..999 before 1970 too: -1 ms gives
  // second -1 and 999 ms.
  long long secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int millis = static_cast<int>(ms - secs * 1000);
  std::time_t tt = static_cast<std::time_t>(secs);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
  return buf;
}

std::string Local(TimePoint t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm tm{};
  localtime_r(&tt, &tm);
  long offset = tm.tm_gmtoff / 60;
  char sign = offset < 0 ? '-' : '+';
  // The sign is taken first and the rest printed as a positive number: -210 minutes becomes
  // -03:30.
  if (offset < 0) offset = -offset;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, sign, offset / 60, offset % 60);
  return buf;
}

std::optional<TimePoint> Parse(const std::string& text) {
  int y, mo, d, h, mi, s, used = 0;
  // %n stores how many characters were read without counting as a field. Requiring 19 rejects
  // unpadded dates such as 2026-1-2T03:04:05.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
      used != 19)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  std::string rest = text.substr(19);
  int millis = 0;
  // A fraction must have three digits. A shorter one like ".5" skips this block and fails the
  // offset check below.
  if (rest.size() >= 4 && rest[0] == '.') {
    int n = 0;
    if (std::sscanf(rest.c_str(), ".%3d%n", &millis, &n) != 1 || n != 4) return std::nullopt;
    rest = rest.substr(4);
  }
  long long offsetMinutes = 0;
  if (rest.empty()) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 lets mktime decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t tt = std::mktime(&tm);
    if (tt == static_cast<std::time_t>(-1)) return std::nullopt;
    return std::chrono::system_clock::from_time_t(tt) + std::chrono::milliseconds(millis);
  }
  if (rest == "Z") {
    offsetMinutes = 0;
  } else {
    int oh, om, n = 0;
    if ((rest[0] != '+' && rest[0] != '-') || std::sscanf(rest.c_str() + 1, "%2d:%2d%n", &oh, &om, &n) != 2 ||
        n != 5 || rest.size() != 6 || oh > 23 || om > 59)
      return std::nullopt;
    offsetMinutes = (rest[0] == '-' ? -1 : 1) * (oh * 60 + om);
  }
  long long days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  // The offset is what local time is ahead of UTC, hence subtracted: 19:00+01:00 is 18:00 UTC.
  long long secs = days * 86400 + h * 3600 + mi * 60 + s - offsetMinutes * 60;
  return TimePoint(std::chrono::seconds(secs)) + std::chrono::milliseconds(millis);
}

}  // namespace engine::IsoTime
