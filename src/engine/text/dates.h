#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace soma {

// How records keep a time: steps of 100 ns since the start of the year 1, in UTC.
std::int64_t ToTicks(std::chrono::system_clock::time_point time);
// Nothing for a date that the system's clock cannot express.
std::optional<std::chrono::system_clock::time_point> FromTicks(std::int64_t ticks);

// The patterns are those of strftime.
std::string FormatUtc(std::chrono::system_clock::time_point time, const char* pattern);
std::string FormatLocal(std::chrono::system_clock::time_point time, const char* pattern);
std::optional<std::chrono::system_clock::time_point> ParseLocal(const std::string& text, const char* pattern);

// The calendar day in the device's time zone.
std::chrono::local_days LocalDay(std::chrono::system_clock::time_point time);

} // namespace soma
