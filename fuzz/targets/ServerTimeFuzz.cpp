// The time endpoint's answer: any body is either refused or a time from 1970 to 9999 whose date
// converts back to the same second and whose day bounds hold it.
#include <string>

#include "FuzzTargets.h"
#include "engine/core/Time.h"
#include "game/online/WorldTime.h"

namespace vestara::fuzz {

void ServerTime(std::string_view input) {
    constexpr const char* kName = "server_time";
    WorldTime::TimeData data;
    if (!WorldTime::ParseTimeData(std::string(input), data, kName)) return;
    int64_t t = data.unixtime;
    Check(t >= 0 && t <= kLastUnixSecond, kName, "a time outside 1970 to 9999 was accepted");
    Check(UnixFromCivil(WorldTime::ConvertUnixToDateTime(t)) == t, kName, "the date does not convert back");
    int64_t day = WorldTime::RoundDownUnixTime(t);
    Check(day <= t && t < WorldTime::RoundUpUnixTime(t) && day % WorldTime::kSecondsPerDay == 0, kName,
          "the day's bounds do not hold the time");
    Check(WorldTime::GetDayFromUnixTime(t) * WorldTime::kSecondsPerDay == day, kName, "the day number is not the day");
}

}  // namespace vestara::fuzz
