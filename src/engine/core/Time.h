// Civil (calendar) time and its conversion to and from Unix seconds, time-zone free.
#pragma once

#include <cstdint>

namespace vestara {

struct CivilTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday; filled by CivilFromUnix
    bool operator==(const CivilTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second;
    }
};

// The last second of year 9999 (9999-12-31T23:59:59 UTC): the latest instant the game's clocks
// and calendars handle.
constexpr int64_t kLastUnixSecond = 253402300799;

// Unix seconds (UTC) -> civil time in UTC.
CivilTime CivilFromUnix(int64_t unixSeconds);
// Civil time read as UTC -> Unix seconds. Out-of-range fields are normalised (like timegm).
int64_t UnixFromCivil(const CivilTime& civil);
// The system's local offset (local minus UTC, seconds) at the given instant.
int32_t SystemUtcOffset(int64_t unixSeconds);

}  // namespace vestara
