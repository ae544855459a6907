// A bot that plays the whole game as a player would (vestara --autoplay): it sees the screen
// through the driver's reads (which nodes are shown, their texts, the item list) and acts only
// through the driver's finger and key commands (tap, drag, back), never calling game code or
// writing preferences. Each screen is a small handler keyed on the nodes it shows; the loop asks
// the handlers in order and lets the first that recognises the screen act, else lets time pass.
// It writes one JSON line per match and per day and a summary, advances the device and server
// clocks a day at a time for --days, and ends with status 3 when nothing has moved for a minute of
// game time (no scene change, no balance or level change, no new screen), leaving the screen's
// node tree (and a screenshot when rendering) for whoever looks into it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/bot/BotLedger.h"
#include "app/bot/BotPolicy.h"

namespace vestara {

class Driver;

struct BotOptions {
    std::string policy = "greedy";
    int matches = 0;          // stop after this many matches (0: by days)
    int days = 0;             // play this many days (0: by matches)
    int matchesPerDay = 5;    // with --days: matches played each day before the clocks move on
    uint64_t seed = 0;
    double stuckSeconds = 60; // game seconds without progress that end the run
    std::string stuckDir;     // where the node tree and the screenshot of a stuck run go
    // A backend was named: its time is the server time (waited for at the start, then moved on a
    // day at a time with the device clock), so its events are live when it says. Without one, or
    // when it does not answer, the server time is held at the device clock.
    bool backendTime = false;
    // Against a backend each new day is a new launch of the game (Run returns kNextLaunch and is
    // called again, after Attach, on the next launch's driver), as a player opens it each day:
    // an event's result comes at the next start of the game.
    bool relaunchDaily = false;
    // Asked once per screen: true ends the run there with its summary (a stop signal).
    std::function<bool()> stopRequested;
};

class Bot {
public:
    // One screen: shows() recognises it by its shown nodes, act() plays it (a few taps). The
    // first handler whose shows() holds acts; a popup's handler goes before its screen's.
    struct Handler {
        std::string name;
        std::function<bool(Bot&)> shows;
        std::function<void(Bot&)> act;
    };

    static constexpr int kExitStuck = 3;
    static constexpr int kExitFailed = 1;
    // The game asks for an update before it goes on (a required update): nothing more to play.
    static constexpr int kExitUpdateRequired = 4;
    // Stopped from outside (SIGINT / SIGTERM): the lines so far and the summary are written.
    static constexpr int kExitStopped = 130;
    // Run's answer when the day ended and the game is to be started again for the next (relaunchDaily).
    static constexpr int kNextLaunch = -2;

    // lines: the JSON lines (matches, days, the summary); log: the bot's own words for a person.
    Bot(Driver& driver, BotOptions options, std::ostream& lines, std::ostream& log);
    ~Bot();

    // Handlers are asked in the order they were added; AddHandlerFirst puts one before all.
    void AddHandler(Handler handler);
    void AddHandlerFirst(Handler handler);
    // Plays until the matches or days are done, the game quits, or it is stuck. Exit status (or
    // kNextLaunch).
    int Run();
    // The next launch of the game (after kNextLaunch): the bot goes on there.
    void Attach(Driver& driver) { driver_ = &driver; }
    // The device clock the next launch starts with: the first launch's plus the days played.
    int64_t LaunchUtc() const { return deviceUtc_ + static_cast<int64_t>(day_) * 86400; }

    // ---- Seeing (driver reads).
    nlohmann::json Ask(std::string_view line);
    // The node is shown with its centre on the canvas (a finger could reach it).
    bool Shown(const std::string& ref);
    std::string Text(const std::string& ref);
    std::vector<std::string> Find(const std::string& pattern);
    std::string Scene();
    BotWallet Wallet();

    // ---- Acting (a finger and the keys). Each answers whether the game took it.
    // quiet: a refused tap is expected (the screen may not take touches yet) and not reported.
    bool Tap(const std::string& ref, bool quiet = false);
    bool Back();
    bool Drag(const std::string& ref, double dx, double dy);
    // Lets game time pass (frames run); seconds count towards being stuck.
    void Step(double seconds);
    // Steps until ref is shown, at most seconds; whether it was.
    bool Until(const std::string& ref, double seconds);
    // Waits through a rewarded ad on screen until it closes with its reward. False when none came.
    bool WatchAd();

    // ---- The run.
    const BotPolicy& Policy() const { return *policy_; }
    BotRandom& Random() { return random_; }
    const BotOptions& Options() const { return options_; }
    // The match being played (started by the opponent search's start, ended at the result's exit).
    BotMatch& Match() { return match_; }
    void MatchStarted();
    void MatchEnded();
    // More matches are wanted today (else the bot goes home and the day ends there).
    bool WantsAnotherMatch() const;
    // On the home screen: the day is over when its matches are played; ends it (a day line, the
    // clocks a day on). True when it did.
    bool EndDayIfDone();
    bool Finished() const { return finished_; }
    // Ends the run here with that status (a screen that lets the bot go no further); why is said.
    void EndRun(int status, const std::string& why);
    // Once-a-day chores (a free ad in the shop, a daily claim): whether key was done today.
    bool DoneToday(const std::string& key) const { return doneToday_.count(key) != 0; }
    void MarkDoneToday(const std::string& key) { doneToday_.insert(key); }
    int Day() const { return day_; }
    int MatchesPlayed() const { return matchesPlayed_; }
    // Events: a join (counted per day and for the run), an event match begun, a result's message.
    void EventJoined() { ++eventsJoined_; ++dayEventsJoined_; }
    int EventsJoined() const { return eventsJoined_; }
    void EventMatchStarted();
    int EventMatchesToday() const { return dayEventMatches_; }
    // An event's result as its popup shows it: the event's name, the place and the prizes.
    void EventResult(const std::string& event, int64_t rank, int64_t cash, int64_t gems);
    void Say(const std::string& words);

private:
    void Drain();
    // An HTTP answer is on its way.
    bool Awaiting();
    void WatchProgress(const std::string& screen);
    int Stuck(const std::string& screen);
    void WriteLine(const nlohmann::json& line);
    void WriteSummary(int status);
    nlohmann::json Balances();
    void PinServerTime();
    // The server time for the run: the backend's when it answers (backendTime), else the device's.
    void TakeServerTime();

    Driver* driver_;
    BotOptions options_;
    std::ostream& lines_;
    std::ostream& log_;
    std::unique_ptr<BotPolicy> policy_;
    BotRandom random_;
    std::vector<Handler> handlers_;

    BotLedger ledger_;       // the whole run
    BotLedger dayLedger_;    // today
    BotMatch match_;
    int matchesPlayed_ = 0;
    int matchesToday_ = 0;
    int day_ = 0;
    int wins_ = 0, losses_ = 0;
    int dayWins_ = 0, dayLosses_ = 0;
    int64_t startCash_ = 0, startGems_ = 0;
    int64_t deviceUtc_ = 0;  // the device clock when the run began; each day adds 86400
    bool fromBackend_ = false;  // the server time is the backend's (else held at the device clock)
    bool launched_ = false;     // Run has begun once (later calls are the next launches)
    bool nextLaunch_ = false;   // the day ended: the game is to be started again
    bool finished_ = false;
    int eventsJoined_ = 0, dayEventsJoined_ = 0, dayEventMatches_ = 0;
    std::vector<nlohmann::json> eventResults_, dayEventResults_;
    int endStatus_ = 0;      // set by EndRun, with its reason
    std::string endWhy_;
    std::set<std::string> doneToday_;

    double stepped_ = 0;     // game seconds the bot has let pass
    std::string progressKey_;
    std::string lastScreen_;
    std::set<std::string> screensSeen_;  // since the last progress
    double progressAt_ = 0;
};

}  // namespace vestara
