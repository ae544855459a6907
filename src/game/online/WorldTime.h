// The time the game trusts for daily features and events: one fetch of the server's Unix time,
// remembered with the steady clock at that moment, so "now" is the fetched time plus the steady
// time elapsed since (the device clock, which the player can change, is never used for it).
// Fetches the primary endpoint and, when its body does not parse, the backup once. Fetching
// starts when the object starts, again after the remote configuration has read its values while
// no time is held, and on return to the foreground. One object for the run, kept across scenes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"

namespace vestara {

class WorldTime : public Behaviour, public Singleton<WorldTime> {
public:
    enum class State { Success = 0, Failed = 1 };

    // JSON body of the time endpoint.
    struct TimeData {
        std::string datetime;  // not used
        int64_t unixtime = 0;
    };

    static constexpr int64_t kSecondsPerDay = 86400;
    // 0001-01-01 00:00:00 as Unix seconds: the "no time" date-time.
    static constexpr int64_t kMinDateTimeUnix = -62135596800;

    State currentState = State::Failed;
    int64_t lastFetchUnixTime = 0;
    CivilTime realTime = CivilFromUnix(kMinDateTimeUnix);
    double totalSecondSinceLoad = 0;   // steady seconds when the last good answer was parsed
    double totalSecondToShowMenu = 0;  // frame time from start until the main menu first showed

    // Fired after a good answer while the main menu is the active scene: the event catalogue
    // reloads with the source "GetTime", and the daily missions re-check the connection when their
    // panel is open.
    Signal<const std::string&> eventControllerInit;
    Signal<> dailyMissionCheckInternet;

    // The fetched time plus whole steady seconds elapsed (each clock value truncated before the
    // subtraction). Meaningful only while currentState is Success.
    int64_t GetCurrentUnixTime() const;
    // realTime plus the steady time elapsed since the fetch (single precision).
    CivilTime GetCurrentDateTime() const;
    static int64_t RoundDownUnixTime(int64_t t);
    static int64_t RoundUpUnixTime(int64_t t);
    static CivilTime ConvertUnixToDateTime(int64_t t);
    static int64_t GetDayFromUnixTime(int64_t t);
    // The device's local wall clock read as if it were UTC (not the server time).
    int64_t GetLocalUnixTime() const;

    // Starts a fetch (beside any running one).
    void GetTime();
    // Stops every fetch in progress and starts a new one.
    void RestartTime();
    // Parses a body as TimeData; false when it is empty, or (logged) not JSON or without a whole
    // unixtime from 1970 to 9999.
    static bool ParseTimeData(const std::string& body, TimeData& out, const std::string& source);

    // ---- Seam for the automation driver and tests: as if a fetch had just answered. Fetches in
    // flight are stopped first, so none can overwrite the answer. A time is then held from now on
    // the steady clock exactly as a fetched one (and the main menu is told, as for a fetch); nullopt
    // is the failed state of a fetch whose answer did not parse.
    void AnswerAsFetched(std::optional<int64_t> unixtime, const std::string& source);
    // Moves the held time forward by seconds; it keeps running on the steady clock from there.
    // False (nothing changes) while no time is held, for a negative amount, or past year 9999.
    bool AdvanceHeldTime(int64_t seconds);
    // A fetch is waiting for its answer.
    bool Fetching() const { return !requests_.empty(); }

    void Created() override;
    void Start() override;
    void Update() override;
    void Focus(bool focused) override;
    void Destroyed() override;

private:
    Routine FetchSequence();
    bool Reachable() const;
    bool ApplyBody(const std::string& body, const std::string& source);
    // A good answer: the time is held from now on the steady clock.
    void Hold(int64_t unixtime, const std::string& source);
    // No answer that parsed: the "no time" state.
    void Forget();
    void CancelFetches();

    std::vector<uint64_t> requests_;  // in flight, cancelled by a restart
};

}  // namespace vestara
