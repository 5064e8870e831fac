/*
 * Converts between the system clock, 100 ns ticks and calendar text. Formatting and LocalDay first
 * Split a time into calendar fields, where the function passed in decides the zone. ParseLocal
 * goes the other way and ends in FromTicks, so both apply the same range check.
 */
#include "engine/text/dates.h"

#include <ctime>

namespace soma {

namespace {

using namespace std::chrono;
using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;

// The 719,162 days from the start of year 1 to 1970, at 864,000,000,000 ticks each.
constexpr Ticks kUnixEpoch{621'355'968'000'000'000};

std::tm Split(system_clock::time_point time, std::tm* (*convert)(const std::time_t*, std::tm*)) {
    const std::time_t seconds = system_clock::to_time_t(time);
    std::tm fields{};
    convert(&seconds, &fields);
    return fields;
}

std::string Format(const std::tm& fields, const char* pattern) {
    char text[128];
    return {text, std::strftime(text, sizeof text, pattern, &fields)};
}

} // namespace

std::int64_t ToTicks(system_clock::time_point time) {
    // Rounding down sends times before 1970 to the earlier tick too, where a plain cast would
    // round them up.
    return (floor<Ticks>(time.time_since_epoch()) + kUnixEpoch).count();
}

std::optional<system_clock::time_point> FromTicks(std::int64_t ticks) {
    // Half of the clock's range, so that two such times can always be subtracted.
    constexpr Ticks kReach = duration_cast<Ticks>(system_clock::duration::max() / 2);
    // With a clock that counts nanoseconds this allows about 146 years on either side of 1970.
    if (Ticks(ticks) < kUnixEpoch - kReach || Ticks(ticks) > kUnixEpoch + kReach)
        return std::nullopt;
    return system_clock::time_point(Ticks(ticks) - kUnixEpoch);
}

std::string FormatUtc(system_clock::time_point time, const char* pattern) {
    return Format(Split(time, gmtime_r), pattern);
}

std::string FormatLocal(system_clock::time_point time, const char* pattern) {
    return Format(Split(time, localtime_r), pattern);
}

std::optional<system_clock::time_point> ParseLocal(const std::string& text, const char* pattern) {
    // -1 leaves it to mktime to find out whether daylight saving time applies on that date.
    std::tm fields{.tm_isdst = -1};
    const char* end = strptime(text.c_str(), pattern, &fields);
    if (!end || *end != '\0')
        return std::nullopt;
    return FromTicks((seconds(std::mktime(&fields)) + kUnixEpoch).count());
}

local_days LocalDay(system_clock::time_point time) {
    const std::tm fields = Split(time, localtime_r);
    // tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 5 give 5 March 2024.
    return local_days(year(fields.tm_year + 1900) / (fields.tm_mon + 1) / fields.tm_mday);
}

} // namespace soma
