#pragma once
// ISO-8601 time stamps of the services' files.

#include <chrono>
#include <optional>
#include <string>

namespace engine::IsoTime {

using TimePoint = std::chrono::system_clock::time_point;

// "2026-12-27T15:04:05.123Z": UTC with milliseconds (analytics lines).
std::string Utc(TimePoint t);
// "2026-12-27T19:00:00+01:00": the local wall time with its UTC offset, to the second
// (notification fire times, readable in the file and unambiguous across clock changes).
std::string Local(TimePoint t);
// Reads either form back; a local time without an offset is taken in the current time zone.
// Empty for anything else.
std::optional<TimePoint> Parse(const std::string& text);

}  // namespace engine::IsoTime
