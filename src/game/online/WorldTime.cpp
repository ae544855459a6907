/*
 * Keeps a server time by pairing a fetched Unix second with the steady clock reading taken when it
 * was accepted. FetchSequence asks the endpoints in turn, ApplyBody judges each body, and Hold or
 * Forget sets the shared state that the readers depend on. Start, Focus and the remote
 * configuration's callback can each begin a fetch. The ids of waiting requests are kept so that a
 * restart or the object's end can cancel them.
 */
#include "game/online/WorldTime.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/shell/GameManager.h"
#include "io/Http.h"
#include "io/Json.h"
#include "io/JsonRecord.h"

namespace vestara {

namespace {

constexpr const char* kTag = "worldtime";

}  // namespace

// ---- Reading the time.

int64_t WorldTime::GetCurrentUnixTime() const {
    double now = GetRuntime().GetClock().SteadySeconds();
    return lastFetchUnixTime + static_cast<int64_t>(now) - static_cast<int64_t>(totalSecondSinceLoad);
}

// Here the fraction is dropped after the subtraction, so the same reading at 12.1 adds floor(1.2)
// = 1 second. The two readers can therefore differ by one second.
CivilTime WorldTime::GetCurrentDateTime() const {
    float elapsed = static_cast<float>(GetRuntime().GetClock().SteadySeconds() - totalSecondSinceLoad);
    return CivilFromUnix(UnixFromCivil(realTime) + static_cast<int64_t>(std::floor(elapsed)));
}

// Integer division cuts off the time of day: 172805 / 86400 is 2, which gives 172800.
int64_t WorldTime::RoundDownUnixTime(int64_t t) { return t / kSecondsPerDay * kSecondsPerDay; }

// This is the start of the next day even when t is itself a midnight: 172800 gives 259200, not
// 172800.
int64_t WorldTime::RoundUpUnixTime(int64_t t) { return RoundDownUnixTime(t) + kSecondsPerDay; }

CivilTime WorldTime::ConvertUnixToDateTime(int64_t t) { return CivilFromUnix(t); }

int64_t WorldTime::GetDayFromUnixTime(int64_t t) { return t / kSecondsPerDay; }

int64_t WorldTime::GetLocalUnixTime() const { return GetRuntime().GetClock().LocalReadAsUtc(); }

// ---- Lifetime and triggers.

void WorldTime::Created() {
    if (!ClaimInstance(this)) {
        Log::Info(kTag, "a second WorldTime was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    keepRoutinesWhenHidden = true;
    GetRuntime().KeepAlive(&GetNode());
}

void WorldTime::Start() {
    if (instance != this) return;
    // After the remote configuration has read its values: a time not fetched yet is fetched
    // again from the freshly configured endpoints.
    if (FirebaseController* firebase = FirebaseController::instance) {
        // The callback returns whether it began a new fetch; a time already held is left alone. It
        // captures `this`, which is why Destroyed has to clear it.
        firebase->restartServerTimeIfFailed = [this] {
            if (currentState != State::Failed) return false;
            RestartTime();
            return true;
        };
    }
    GetTime();
}

void WorldTime::Destroyed() {
    // The instance test keeps a departing duplicate from clearing the callback that belongs to the
    // claimed object.
    if (FirebaseController* firebase = FirebaseController::instance; firebase && instance == this)
        firebase->restartServerTimeIfFailed = nullptr;
    if (Http* http = GetRuntime().http)
        for (uint64_t id : requests_) http->Cancel(id);
    requests_.clear();
}

void WorldTime::Update() {
    const FirebaseController* firebase = FirebaseController::instance;
    // Adds up frame time until the controller reports the first menu load; without a controller it
    // goes on counting.
    if (!firebase || !firebase->isFirstLoadMenu) totalSecondToShowMenu += GetRuntime().GetClock().DeltaTime();
}

void WorldTime::Focus(bool focused) {
    if (!focused || instance != this) return;
    GameManager::SetUserPropertyOffline();
    const FirebaseController* firebase = FirebaseController::instance;
    // A held time keeps running on the steady clock, so a return to the game fetches again just
    // when none is held and the configuration is initialised.
    if (firebase && firebase->isInitialize && currentState == State::Failed && Reachable()) GetTime();
}

void WorldTime::GetTime() { StartRoutine(FetchSequence()); }

void WorldTime::RestartTime() {
    CancelFetches();
    GetTime();
}

// A stopped routine cannot erase its own id after its wait, so the list is emptied here. Otherwise
// Fetching would go on reporting a request that no longer exists.
void WorldTime::CancelFetches() {
    StopAllRoutines();
    if (Http* http = GetRuntime().http)
        for (uint64_t id : requests_) http->Cancel(id);
    requests_.clear();
}

bool WorldTime::Reachable() const { return GetRuntime().GetDevice().reachability != Reachability::None; }

// ---- The fetch.

bool WorldTime::ParseTimeData(const std::string& body, TimeData& out, const std::string& source) {
    if (body.empty()) return false;  // the caller says why
    nlohmann::json doc;
    if (!ParseJson(body, doc, source)) return false;  // logged
    if (!doc.is_object()) {
        Log::Warn(kTag, source, ": the answer is not a JSON object");
        return false;
    }
    TimeData data;
    // The number is required, while datetime is read if it is there. `out` is written after all
    // the checks, so a rejected body leaves the caller's value unchanged.
    auto it = doc.find("unixtime");
    if (it == doc.end() || !ReadValue(*it, data.unixtime)) {
        Log::Warn(kTag, source, ": the answer has no whole-number unixtime");
        return false;
    }
    if (data.unixtime < 0 || data.unixtime > kLastUnixSecond) {
        Log::Warn(kTag, source, ": unixtime ", data.unixtime, " is not a time between 1970 and 9999");
        return false;
    }
    Read(doc, "datetime", data.datetime);
    out = data;
    return true;
}

// A body that does not parse also drops a time held from before. During a fetch the state is
// therefore Failed between a bad primary answer and a good one from the backup.
bool WorldTime::ApplyBody(const std::string& body, const std::string& source) {
    TimeData data;
    if (!ParseTimeData(body, data, source)) {
        Forget();
        return false;
    }
    Hold(data.unixtime, source);
    return true;
}

// The steady reading and the fetched second form a pair and must be replaced together. The signals
// come last, so a listener that asks for the time gets the new one.
void WorldTime::Hold(int64_t unixtime, const std::string& source) {
    totalSecondSinceLoad = GetRuntime().GetClock().SteadySeconds();
    realTime = ConvertUnixToDateTime(unixtime);
    lastFetchUnixTime = unixtime;
    currentState = State::Success;
    Log::Info(kTag, "server time ", unixtime, " from ", source);
    if (GetRuntime().GetScenes().ActiveName() == "MainMenu") {
        eventControllerInit.Emit("GetTime");
        dailyMissionCheckInternet.Emit();
    }
}

// The fetched second is not cleared, so currentState is what tells a caller that there is no time.
void WorldTime::Forget() {
    currentState = State::Failed;
    realTime = CivilFromUnix(kMinDateTimeUnix);
}

void WorldTime::AnswerAsFetched(std::optional<int64_t> unixtime, const std::string& source) {
    CancelFetches();
    if (unixtime) {
        Hold(*unixtime, source);
    } else {
        Log::Info(kTag, "no server time from ", source);
        Forget();
    }
}

bool WorldTime::AdvanceHeldTime(int64_t seconds) {
    // The limit is tested by subtraction, because adding a huge amount first could overflow.
    if (currentState != State::Success || seconds < 0 || seconds > kLastUnixSecond - lastFetchUnixTime) return false;
    // Both forms of the time move while the steady reading stays, so elapsed seconds are kept:
    // 1000 held for 5 seconds and advanced by 3600 reads 4605.
    lastFetchUnixTime += seconds;
    realTime = ConvertUnixToDateTime(UnixFromCivil(realTime) + seconds);
    return true;
}

Routine WorldTime::FetchSequence() {
    if (!Reachable()) co_return;  // the state stays as it is
    const FirebaseController* firebase = FirebaseController::instance;
    const std::string primary = firebase ? firebase->timeAPIUrl : std::string();
    const std::string backup = firebase ? firebase->timeAPIUrlBackup : std::string();
    // Without a primary address the backup is not tried either, and the state does not change.
    if (primary.empty()) co_return;
    Http* http = GetRuntime().http;
    if (!http) {
        Log::Warn(kTag, "no HTTP client; the server time is not fetched");
        co_return;
    }
    // An endpoint that does not answer is a warning once; the fetches repeated while it stays
    // silent (each focus, each configuration) log at debug level.
    LogLevel summary = LogLevel::Debug;
    for (const std::string* url : {&primary, &backup}) {
        if (url->empty()) break;  // no backup: the fetch ends Failed
        Async<HttpResponse> answer;
        auto setAnswer = answer.Setter();
        uint64_t id = http->Get(*url, Token(), [setAnswer](const HttpResponse& response) { setAnswer(response); });
        requests_.push_back(id);
        HttpResponse response = co_await answer;
        // The id goes before the body is applied, so listeners called from Hold do not find this
        // request still listed as waiting.
        std::erase(requests_, id);
        if (!response.ok || response.body.empty()) {
            LogLevel level = http->FailureLevel(*url);
            // When an endpoint's failure is logged as a warning, the closing line rises to info
            // with it; on quieter repeats both stay low.
            if (level == LogLevel::Warn) summary = LogLevel::Info;
            if (!response.ok)
                Log::At(level, kTag, *url, ": no answer (", response.error, ")");
            else
                Log::At(level, kTag, *url, ": empty answer (status ", response.status, ")");
        }
        // The status is not inspected: only whether the body parses.
        if (ApplyBody(response.body, *url)) co_return;
    }
    Log::At(summary, kTag, "no server time; the features that need it stay offline until the next try");
}

}  // namespace vestara
