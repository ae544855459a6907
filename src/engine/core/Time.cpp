/*
 * Converts between Unix seconds and calendar fields through the C library, shifting std::tm's
 * bases (years from 1900, months from 0) to CivilTime's plain numbers.
 */
#include "engine/core/Time.h"

#include <ctime>

namespace vestara {

CivilTime CivilFromUnix(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

int64_t UnixFromCivil(const CivilTime& c) {
    // The weekday is not copied: timegm ignores tm_wday and works from the date alone.
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    return static_cast<int64_t>(timegm(&tm));
}

int32_t SystemUtcOffset(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int32_t>(tm.tm_gmtoff);
}

}  // namespace vestara
