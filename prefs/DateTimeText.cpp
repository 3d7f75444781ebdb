/*
 * Converts dates and time spans between tick counts and text. Writing splits the ticks into
 * calendar and clock parts by division. Reading goes the other way with small helpers that eat
 * characters from the front of a string_view, so the order of the calls is the format itself, and
 * text left over at the end refuses the input. Local dates also depend on the process's time zone:
 * the writer looks up the offset for a wall-clock time, the reader for a UTC moment.
 */
#include "prefs/DateTimeText.h"

#include <cstdio>
#include <ctime>

#include "prefs/InvariantText.h"

namespace game {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// Ticks count from year 1 and the system calendar from 1970; this many days lie between, so day 0
// here is day -719,162 there.
constexpr int64_t kDaysFromYear1To1970 = 719'162;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

int64_t SecondsSince1970(int64_t ticks) {
  // The fraction of a second is lost in the division. Tick 0 gives -62,135,596,800.
  return ticks / kTicksPerSecond - kDaysFromYear1To1970 * 86'400;
}

// The local zone's offset from UTC, in seconds, for a local wall-clock moment.
int64_t LocalOffsetAtWallTime(int64_t ticks) {
  // Treats the wall clock as if it were UTC. mktime below gives the true UTC seconds of the same
  // reading, and the difference is the offset: 12:00 in a zone two hours ahead is 10:00 UTC, so
  // 7,200.
  int64_t wall = SecondsSince1970(ticks);
  year_month_day ymd{sys_days{days{ticks / kTicksPerDay - kDaysFromYear1To1970}}};
  int64_t secondOfDay = ticks % kTicksPerDay / kTicksPerSecond;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(secondOfDay / 3600);
  tm.tm_min = static_cast<int>(secondOfDay / 60 % 60);
  tm.tm_sec = static_cast<int>(secondOfDay % 60);
  // A negative value leaves it to mktime to find out whether summer time applies on that date.
  tm.tm_isdst = -1;
  std::time_t utc = std::mktime(&tm);
  // mktime reports failure as -1; the offset then counts as zero.
  return utc == static_cast<std::time_t>(-1) ? 0 : wall - static_cast<int64_t>(utc);
}

// The local zone's offset from UTC, in seconds, at a UTC moment.
int64_t LocalOffsetAtUtc(int64_t utcSeconds) {
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm tm{};
  // tm_gmtoff is in seconds, positive east of UTC. A moment localtime_r cannot convert counts as
  // offset 0.
  return localtime_r(&t, &tm) ? tm.tm_gmtoff : 0;
}

// Reads minDigits to maxDigits decimal digits from the front of `text`.
bool ReadNumber(std::string_view& text, int minDigits, int maxDigits, int64_t& out) {
  // Stops at maxDigits even if more digits follow; those stay in the text for the next reader. The
  // callers here ask for 8 digits at most, so out cannot overflow.
  int n = 0;
  out = 0;
  while (n < maxDigits && n < static_cast<int>(text.size()) && text[static_cast<size_t>(n)] >= '0' &&
         text[static_cast<size_t>(n)] <= '9') {
    out = out * 10 + (text[static_cast<size_t>(n)] - '0');
    ++n;
  }
  // On failure the text is left as it was, though out may already hold a partial number.
  if (n < minDigits) return false;
  text.remove_prefix(static_cast<size_t>(n));
  return true;
}

// Consumes the character only when it matches, so it also serves to test for optional marks such
// as 'Z' or a leading '-'.
bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// A fraction of 1 to 7 digits after its point, as ticks.
bool ReadFraction(std::string_view& text, int64_t& ticks) {
  ticks = 0;
  // The fraction is optional: without a point it is zero and the read succeeds. A point with no
  // digit after it fails below.
  if (!Expect(text, '.')) return true;
  size_t before = text.size();
  int64_t digits = 0;
  if (!ReadNumber(text, 1, 7, digits)) return false;
  // Scales to seven places by the number of digits read: ".5" reads 5 from one digit, is
  // multiplied by ten six times and gives 5,000,000 ticks. An eighth digit stays in the text and
  // makes the callers refuse it.
  for (size_t n = before - text.size(); n < 7; ++n) digits *= 10;
  ticks = digits;
  return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59 || fractionTicks < 0 || fractionTicks >= kTicksPerSecond)
    return std::nullopt;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years: 29 February passes for 2024 and fails for 2023.
  if (day < 1 || !ymd.ok()) return std::nullopt;
  // 0001-01-01 gives 0 here, which is why the lowest year allowed above is 1.
  int64_t dayNumber = sys_days{ymd}.time_since_epoch().count() + kDaysFromYear1To1970;
  int64_t ticks =
      dayNumber * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond + fractionTicks;
  return DateTime{ticks, kind};
}

namespace DateTimeText {

std::string RoundTrip(const DateTime& value) {
  // Ticks outside years 1 to 9999 are clamped, which keeps the year at four digits, as the reader
  // requires.
  int64_t ticks = value.ticks < 0 ? 0 : (value.ticks > kMaxTicks ? kMaxTicks : value.ticks);
  year_month_day ymd{sys_days{days{ticks / kTicksPerDay - kDaysFromYear1To1970}}};
  int64_t inDay = ticks % kTicksPerDay;
  int64_t seconds = inDay / kTicksPerSecond;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60), static_cast<long long>(inDay % kTicksPerSecond));
  // The text is copied out before buf is used again for the offset.
  std::string text = buf;
  if (value.kind == DateTimeKind::Utc) {
    text += 'Z';
  } else if (value.kind == DateTimeKind::Local) {
    // Whole minutes. The sign is written separately, so -210 becomes '-' and 210, then "-03:30".
    int64_t offset = LocalOffsetAtWallTime(ticks) / 60;
    int64_t magnitude = offset < 0 ? -offset : offset;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset < 0 ? '-' : '+', static_cast<int>(magnitude / 60),
                  static_cast<int>(magnitude % 60));
    text += buf;
  }
  return text;
}

std::optional<DateTime> ParseRoundTrip(std::string_view text) {
  text = InvariantText::Trim(text);
  int64_t year, month, day, hour, minute, second, fraction;
  // Each reader runs only if the ones before it succeeded. The digit counts are exact, so
  // "2024-1-5" is refused.
  if (!ReadNumber(text, 4, 4, year) || !Expect(text, '-') || !ReadNumber(text, 2, 2, month) ||
      !Expect(text, '-') || !ReadNumber(text, 2, 2, day) || !Expect(text, 'T') ||
      !ReadNumber(text, 2, 2, hour) || !Expect(text, ':') || !ReadNumber(text, 2, 2, minute) ||
      !Expect(text, ':') || !ReadNumber(text, 2, 2, second) || !ReadFraction(text, fraction))
    return std::nullopt;
  DateTimeKind kind = DateTimeKind::Unspecified;
  int64_t offsetMinutes = 0;
  if (Expect(text, 'Z')) {
    kind = DateTimeKind::Utc;
  } else if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    bool negative = text.front() == '-';
    text.remove_prefix(1);
    int64_t oh, om;
    if (!ReadNumber(text, 2, 2, oh) || !Expect(text, ':') || !ReadNumber(text, 2, 2, om) || oh > 14 ||
        om > 59)
      return std::nullopt;
    offsetMinutes = (negative ? -1 : 1) * (oh * 60 + om);
    kind = DateTimeKind::Local;
  }
  // Refuses anything after the mark, such as a second 'Z' or surplus fraction digits.
  if (!text.empty()) return std::nullopt;
  auto value = DateTime::FromParts(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                                   static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second),
                                   fraction, kind);
  // UTC and unspecified values keep the clock they were written with; only an offset calls for
  // conversion.
  if (!value || kind != DateTimeKind::Local) return value;
  // An offset names a moment; it comes back as this machine's wall clock at that moment.
  int64_t utcTicks = value->ticks - offsetMinutes * 60 * kTicksPerSecond;
  // Looks the offset up by UTC moment, since a wall-clock time can occur twice when clocks go
  // back. "12:00:00+02:00" is 10:00 UTC, and on a machine five hours behind UTC it comes back as
  // 05:00.
  int64_t localTicks = utcTicks + LocalOffsetAtUtc(SecondsSince1970(utcTicks)) * kTicksPerSecond;
  // Near either end of the range the shift between zones can leave years 1 to 9999.
  if (localTicks < 0 || localTicks > kMaxTicks) return std::nullopt;
  return DateTime{localTicks, DateTimeKind::Local};
}

std::string Constant(TimeSpan value) {
  int64_t ticks = value.count();
  // The magnitude as unsigned, so that the most negative span has one too.
  uint64_t magnitude = ticks < 0 ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
  // Days are printed only when there are any, and the fraction only when it is not zero, then with
  // all seven digits. Minus one day, 2 h 3 min 4.5 s gives "-1.02:03:04.5000000"; zero gives
  // "00:00:00".
  uint64_t dayCount = magnitude / kTicksPerDay;
  uint64_t seconds = magnitude % kTicksPerDay / kTicksPerSecond;
  uint64_t fraction = magnitude % kTicksPerSecond;
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%s", ticks < 0 ? "-" : "");
  if (dayCount)
    n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "%llu.",
                       static_cast<unsigned long long>(dayCount));
  n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "%02llu:%02llu:%02llu",
                     static_cast<unsigned long long>(seconds / 3600),
                     static_cast<unsigned long long>(seconds / 60 % 60),
                     static_cast<unsigned long long>(seconds % 60));
  if (fraction)
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ".%07llu",
                  static_cast<unsigned long long>(fraction));
  return buf;
}

std::optional<TimeSpan> ParseConstant(std::string_view text) {
  text = InvariantText::Trim(text);
  bool negative = Expect(text, '-');
  int64_t first = 0, dayCount = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  // What the first number means depends on what follows: "3" is three days, "3.04:05" three days
  // and 4 h 5 min, "3:04" 3 h 4 min.
  if (!ReadNumber(text, 1, 8, first)) return std::nullopt;
  if (text.empty()) {
    dayCount = first;
  } else {
    if (Expect(text, '.')) {
      dayCount = first;
      if (!ReadNumber(text, 1, 2, hours)) return std::nullopt;
    } else {
      hours = first;
    }
    if (!Expect(text, ':') || !ReadNumber(text, 1, 2, minutes)) return std::nullopt;
    if (Expect(text, ':') && (!ReadNumber(text, 1, 2, seconds) || !ReadFraction(text, fraction)))
      return std::nullopt;
    // The clock parts must be in range, so "24:00" is refused and a full day has to be written as
    // "1" or "1.00:00".
    if (!text.empty() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  }
  constexpr int64_t kMaxDays = 10'675'199;  // the last whole day a signed 64-bit tick count holds
  // Checked before the multiplication: eight digits of days times the ticks of a day could
  // overflow even 64 unsigned bits.
  if (dayCount > kMaxDays) return std::nullopt;
  uint64_t magnitude =
      static_cast<uint64_t>(dayCount) * kTicksPerDay +
      static_cast<uint64_t>((hours * 3600 + minutes * 60 + seconds) * kTicksPerSecond + fraction);
  // A negative span may reach 2^63, one tick more than a positive one.
  uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (magnitude > limit) return std::nullopt;
  // Negating while unsigned also works for 2^63, which has no positive signed form.
  return TimeSpan{negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude)};
}

}  // namespace DateTimeText
}  // namespace game
