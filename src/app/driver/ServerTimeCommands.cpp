// Driver commands on the time the game trusts for days and events (the server time): read it,
// wait for a fetch to bring it, make it a given time or a failure as if a fetch had answered so,
// and move it forward (days pass without a restart).
#include <chrono>
#include <thread>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "game/online/WorldTime.h"
#include "io/Http.h"

namespace vestara {

using namespace driver;

namespace {

constexpr double kDefaultWaitSeconds = 30;
constexpr double kWaitWallSeconds = 35;  // beyond the HTTP client's own time-out
constexpr const char* kSource = "driver";

json State(Driver& d, const WorldTime& time) {
    const bool known = time.currentState == WorldTime::State::Success;
    json a{{"ok", true},
           {"state", known ? "success" : "failed"},
           {"fetching", time.Fetching()},
           {"unix", nullptr},
           {"day", nullptr},
           {"time", Seconds(d.GameTime())}};
    if (known) {
        const int64_t now = time.GetCurrentUnixTime();
        a["unix"] = now;
        a["day"] = WorldTime::GetDayFromUnixTime(now);
    }
    return a;
}

// Frames until a fetch has brought the time. While an answer is on its way the frames keep pace
// with the wall clock, so a real server's answer is not outrun by virtual seconds.
json Wait(Driver& d, WorldTime& time, std::string_view arg) {
    double limit = kDefaultWaitSeconds;
    if (!arg.empty()) {
        auto seconds = ParseSeconds(arg);
        if (!seconds) return Fail("bad SECONDS '" + std::string(arg) + "': expected a number from 0 to 86400");
        limit = *seconds;
    }
    Runtime& runtime = d.GetRuntime();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitWallSeconds);
    auto known = [&] {
        if (time.currentState == WorldTime::State::Success) return true;
        if (runtime.http && runtime.http->InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    // WorldTime is kept alive for the run, so it outlives the frames run here.
    if (!d.RunUntil(known, limit)) {
        json answer = Fail("the server time was not known within " + text::Shortest(limit) + " s");
        answer["fetching"] = time.Fetching();
        answer["time"] = Seconds(d.GameTime());
        return answer;
    }
    return State(d, time);
}

json ServerTime(Driver& d, std::string_view rest) {
    WorldTime* time = WorldTime::instance;
    std::string_view sub = NextWord(rest);
    std::string_view arg = Trim(rest);
    if (!time) return Fail("no server time in this run");
    if (sub.empty()) return State(d, *time);
    if (sub == "wait") return Wait(d, *time, arg);
    if (sub == "set") {
        if (arg.empty()) return Fail("servertime set needs UNIX seconds or fail");
        if (arg == "fail") {
            time->AnswerAsFetched(std::nullopt, kSource);
        } else {
            auto unix = ParseUnix(arg);
            if (!unix) return BadUnix("UNIX seconds", arg);
            time->AnswerAsFetched(*unix, kSource);
        }
        return State(d, *time);
    }
    if (sub == "advance") {
        if (arg.empty()) return Fail("servertime advance needs SECONDS");
        if (time->currentState != WorldTime::State::Success)
            return Fail("the server time is not known (see servertime set UNIX or servertime wait)");
        const int64_t room = kLastUnixSecond - time->GetCurrentUnixTime();
        auto seconds = text::ParseInt64(arg);
        if (!seconds || *seconds < 0 || *seconds > room)
            return Fail("bad SECONDS '" + std::string(arg) + "': expected whole seconds from 0 to " + std::to_string(room) +
                        " (up to the end of 9999)");
        time->AdvanceHeldTime(*seconds);
        return State(d, *time);
    }
    return Fail("unknown servertime command '" + std::string(sub) +
                "' (servertime, servertime wait [SECONDS], servertime set UNIX|fail, servertime advance SECONDS)");
}

}  // namespace

void AddServerTimeCommands(DriverCommands& table) {
    table.Add("servertime",
              {"servertime", "servertime wait [SECONDS]", "servertime set UNIX|fail", "servertime advance SECONDS"},
              ServerTime);
}

}  // namespace vestara
