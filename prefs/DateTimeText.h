#pragma once
// Dates and time spans in the text forms the preference store keeps under bare keys: the
// round-trip date form yyyy-MM-ddTHH:mm:ss.fffffff plus the kind's time-zone mark ("Z" for UTC,
// the offset for local time, nothing when unspecified) and the constant span form
// [-][d.]hh:mm:ss[.fffffff]. Both are culture-invariant.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A span of 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
  // Ticks of 100 ns since 0001-01-01T00:00:00 on the value's own clock: UTC for Utc, the local
  // wall clock for Local and Unspecified. Years 1 to 9999.
  int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  // Nothing for a date or time that does not exist (month 13, 30 February, hour 24).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                           int64_t fractionTicks, DateTimeKind kind);
  bool operator==(const DateTime&) const = default;
};

namespace DateTimeText {
// Local values carry the offset the process's time zone has at that moment.
std::string RoundTrip(const DateTime& value);
// A "Z" reads as UTC, an offset as local time converted to this process's time zone, no mark
// as unspecified; the fraction may have 1 to 7 digits.
std::optional<DateTime> ParseRoundTrip(std::string_view text);

std::string Constant(TimeSpan value);
// Also takes a whole number of days ("3") and hh:mm without seconds.
std::optional<TimeSpan> ParseConstant(std::string_view text);
}  // namespace DateTimeText

}  // namespace game
