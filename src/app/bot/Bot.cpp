/*
 * Plays the game through the driver's text commands. Run loops: the first handler that recognises
 * the screen acts, otherwise a little game time passes, and then progress is checked so that a
 * stuck run ends. Actions add to a count of game time and drain the analytics events into ledgers
 * for the run, the day and the current match. Matches, days and the final summary go out as JSON
 * lines. Run may also return for a new launch and be called again, with the totals kept in the
 * bot.
 */
#include "app/bot/Bot.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "io/Http.h"

namespace vestara {

using json = nlohmann::json;

namespace {

constexpr double kIdleStep = 0.25;    // game seconds let pass when no handler knows the screen
constexpr int64_t kDaySeconds = 86400;
constexpr double kAdSeconds = 40;     // the longest a rewarded ad is waited for
constexpr int64_t kPacedFrames = 3;   // frames run at a time while an answer is on its way

}  // namespace

// The policy and the random source are made from options_, because the parameter has already been
// moved from.
Bot::Bot(Driver& driver, BotOptions options, std::ostream& lines, std::ostream& log)
    : driver_(&driver),
      options_(std::move(options)),
      lines_(lines),
      log_(log),
      policy_(BotPolicy::Make(options_.policy)),
      random_(options_.seed ^ 0xB07B07B07ull) {
    // When Make returns nothing for the name, "greedy" steps in.
    if (!policy_) policy_ = BotPolicy::Make("greedy");
}

Bot::~Bot() = default;

// Order is priority: Run takes the first handler whose shows() holds, so a general one belongs
// behind the special ones.
void Bot::AddHandler(Handler handler) { handlers_.push_back(std::move(handler)); }

// Asked before all handlers present so far; several added this way end up in reverse order of
// adding.
void Bot::AddHandlerFirst(Handler handler) { handlers_.insert(handlers_.begin(), std::move(handler)); }

// Parsing does not throw, and anything but an object is turned into a failed answer, so callers
// can read fields with defaults without checking the shape first.
json Bot::Ask(std::string_view line) {
    json answer = json::parse(driver_->Handle(line), nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return json{{"ok", false}, {"error", "no answer"}};
    return answer;
}

bool Bot::Shown(const std::string& ref) {
    json node = Ask("node " + ref);
    return node.value("ok", false) && node.value("shown", false) && node.value("on_canvas", false);
}

std::string Bot::Text(const std::string& ref) {
    json node = Ask("node " + ref);
    return node.value("ok", false) ? node.value("text", std::string()) : std::string();
}

std::vector<std::string> Bot::Find(const std::string& pattern) {
    json found = Ask("find " + pattern);
    // On a non-const object, [] adds a null for a missing key, so an answer without "paths" gives
    // an empty list.
    if (!found.value("ok", false) || !found["paths"].is_array()) return {};
    return found["paths"].get<std::vector<std::string>>();
}

std::string Bot::Scene() { return Ask("scene").value("scene", std::string()); }

BotWallet Bot::Wallet() {
    json profile = Ask("profile");
    BotWallet wallet;
    wallet.cash = profile.value("cash", int64_t{0});
    wallet.gems = profile.value("gems", int64_t{0});
    wallet.adReady = Ask("ads").value("ready", false);
    return wallet;
}

// One frame is added to the counted time even when the tap fails, so repeated failing taps still
// run towards the stuck limit.
bool Bot::Tap(const std::string& ref, bool quiet) {
    json answer = Ask("tap " + ref);
    stepped_ += driver_->FrameDt();
    if (!answer.value("ok", false) && !quiet) Say("tap " + ref + " failed: " + answer.value("error", std::string()));
    Drain();
    return answer.value("ok", false);
}

bool Bot::Back() {
    json answer = Ask("back");
    stepped_ += driver_->FrameDt();
    Drain();
    return answer.value("ok", false);
}

bool Bot::Drag(const std::string& ref, double dx, double dy) {
    // Fractions are cut towards zero: 12.9 becomes 12 and -12.9 becomes -12.
    json answer = Ask("drag " + ref + " " + std::to_string(static_cast<int>(dx)) + " " + std::to_string(static_cast<int>(dy)));
    // Counted as twelve frames, 0.2 s at 60 frames a second.
    stepped_ += 12 * driver_->FrameDt();
    Drain();
    return answer.value("ok", false);
}

bool Bot::Awaiting() {
    const Runtime& runtime = driver_->GetRuntime();
    return runtime.http && runtime.http->InFlight() > 0;
}

void Bot::Step(double seconds) {
    // While an answer from the backend is on its way the frames keep pace with the wall clock (a
    // millisecond a frame), so that game-time limits (a download's, a fetch's) are not run out by
    // virtual seconds before a real answer can come; with nothing on its way they run at once.
    int64_t frames = driver_->FramesFor(seconds);
    while (frames > 0 && Awaiting()) {
        // Awaiting is asked again for each small group, so the rest runs in one go once the answer
        // is in. At 60 frames a second a 0.25 s step is 15 frames: at most five groups of 3, with
        // 15 ms of sleep in all.
        const int64_t now = std::min(frames, kPacedFrames);
        Ask("frames " + std::to_string(now));
        frames -= now;
        std::this_thread::sleep_for(std::chrono::milliseconds(now));
    }
    if (frames > 0) Ask("frames " + std::to_string(frames));
    stepped_ += seconds;
    Drain();
}

bool Bot::Until(const std::string& ref, double seconds) {
    // Looks before each step and once more after the last, so 1 second means five looks and zero
    // seconds still means one.
    for (double waited = 0; waited < seconds; waited += kIdleStep) {
        if (Shown(ref)) return true;
        Step(kIdleStep);
        if (driver_->QuitRequested()) return false;
    }
    return Shown(ref);
}

// True means the close button was seen and a tap was sent. False means neither panel is showing
// any more, or the time ran out after 80 half-second steps. The button is looked for first, so an
// ad that can be closed costs no further wait.
bool Bot::WatchAd() {
    // The loading panel first, then the ad itself; its countdown runs on the steady clock.
    for (double waited = 0; waited < kAdSeconds; waited += 0.5) {
        if (Shown("adCloseBtn")) {
            Tap("adCloseBtn");
            Step(0.1);
            return true;
        }
        if (!Shown("adRewarded") && !Shown("LoadingAdPanel")) return false;
        Step(0.5);
    }
    return false;
}

void Bot::Say(const std::string& words) { log_ << "bot: " << words << '\n'; }

// Analytics since the last look: counted for the run, the day and the match being played.
void Bot::Drain() {
    // Fetched events are not handed out again, so each must go into all the ledgers it concerns
    // right here.
    json events = Ask("events");
    if (!events["events"].is_array()) return;
    for (const json& event : events["events"]) {
        ledger_.Add(event);
        dayLedger_.Add(event);
        // A match must be marked active before the drain that brings its start_match, or the topic
        // and the event miss its ledger.
        if (match_.active) {
            match_.ledger.Add(event);
            if (event.value("name", std::string()) == "start_match" && event["params"].is_object())
                match_.topic = event["params"].value("topic_value", std::string());
        }
    }
}

json Bot::Balances() {
    json profile = Ask("profile");
    json bought = Ask("pref get ITEM_BOUGHT");
    size_t owned = bought.contains("array") && bought["array"].is_array() ? bought["array"].size() : 0;
    return json{{"cash", profile.value("cash", int64_t{0})},
                {"gems", profile.value("gems", int64_t{0})},
                {"level", profile.value("level", int64_t{0})},
                {"items_owned", owned}};
}

// Flushed line by line, so a reader can follow the run and an abrupt end does not hold back
// finished lines.
void Bot::WriteLine(const json& line) { lines_ << line.dump() << '\n' << std::flush; }

void Bot::MatchStarted() {
    // A fresh record drops whatever an unfinished match left behind. The index counts from one:
    // with 4 matches played this is match 5.
    match_ = BotMatch{};
    match_.active = true;
    match_.index = matchesPlayed_ + 1;
    match_.day = day_;
}

void Bot::EventMatchStarted() {
    // Has to come first, since it resets the whole record, the topic and event flag included.
    MatchStarted();
    match_.topic = "event";
    match_.event = true;
    ++dayEventMatches_;
}

// Only marks the end: the loop in Run stops at its next check and then writes the summary. A
// non-zero status replaces the loop's own; a zero one leaves it, but the reason is still reported.
void Bot::EndRun(int status, const std::string& why) {
    Say(why);
    endStatus_ = status;
    endWhy_ = why;
    finished_ = true;
}

void Bot::EventResult(const std::string& event, int64_t rank, int64_t cash, int64_t gems) {
    json result = {{"event", event}, {"rank", rank}, {"cash", cash}, {"gems", gems}, {"day", day_}};
    Say("event " + event + " ended: place " + std::to_string(rank));
    // Kept twice because the day's list is emptied with each day line while the run's list lasts
    // until the summary.
    eventResults_.push_back(result);
    dayEventResults_.push_back(result);
}

void Bot::MatchEnded() {
    // The flag is cleared at the end, so a second call for the same match counts nothing.
    if (!match_.active) return;
    // Events still waiting belong to this match, so they are fetched while it is active and before
    // its ledger is written.
    Drain();
    ++matchesPlayed_;
    ++matchesToday_;
    // Any result other than "win", an empty one included, counts as a loss.
    const bool won = match_.result == "win";
    (won ? wins_ : losses_) += 1;
    (won ? dayWins_ : dayLosses_) += 1;
    json bought = json::array(), hired = json::array(), worn = json::object();
    for (const BotPurchase& p : match_.purchases) {
        if (p.hired)
            hired.push_back(p.item);
        else
            bought.push_back(json{{"item", p.item}, {"price", p.price}, {"unit", p.gems ? "gems" : "cash"}});
    }
    for (const auto& [type, item] : match_.worn) worn[type] = item;
    json line = {{"kind", "match"},     {"match", match_.index},        {"day", match_.day},
                 {"topic", match_.topic}, {"task", match_.task},        {"worn", worn},
                 {"bought", bought},     {"hired", hired},              {"player", match_.player},
                 {"competitor", match_.competitor}, {"result", match_.result}, {"reward", match_.reward},
                 {"multiplier", match_.multiplier}, {"ledger", match_.ledger.ToJson()}};
    line.update(Balances());
    WriteLine(line);
    match_.active = false;
}

// With days set, the plain match total plays no part: both the day and the matches of that day
// must be below their limits.
bool Bot::WantsAnotherMatch() const {
    if (options_.days > 0) return day_ < options_.days && matchesToday_ < options_.matchesPerDay;
    return matchesPlayed_ < options_.matches;
}

void Bot::PinServerTime() {
    // The server's clock is the device's: days pass for both at once, the same every run.
    Ask("servertime set " + std::to_string(deviceUtc_ + static_cast<int64_t>(day_) * kDaySeconds));
}

void Bot::TakeServerTime() {
    if (options_.backendTime) {
        json time = Ask("servertime wait 10");
        if (time.value("ok", false) && time["unix"].is_number_integer()) {
            fromBackend_ = true;
            // A later launch: the days already played are added to the backend's time.
            if (day_ > 0) time = Ask("servertime advance " + std::to_string(static_cast<int64_t>(day_) * kDaySeconds));
            Say("the server time is the backend's" + std::string(day_ > 0 ? " and the days played: " : ": ") +
                std::to_string(time.value("unix", int64_t{0})));
            return;
        }
        Say("the backend gave no server time (" + time.value("error", std::string("no answer")) +
            "); it is held at the device clock");
    }
    PinServerTime();
}

// True when a day was closed or the run is finished, false while today's matches are still to be
// played. Without days only the match total decides.
bool Bot::EndDayIfDone() {
    if (options_.days <= 0) {
        if (matchesPlayed_ >= options_.matches) finished_ = true;
        return finished_;
    }
    if (matchesToday_ < options_.matchesPerDay) return false;
    // The day's last events must be in its ledger before the line is built; the counters are reset
    // only after the line is written.
    Drain();
    json line = {{"kind", "day"},      {"day", day_},          {"matches", matchesToday_},
                 {"wins", dayWins_},    {"losses", dayLosses_}, {"ledger", dayLedger_.ToJson()},
                 {"events_joined", dayEventsJoined_}, {"event_matches", dayEventMatches_},
                 {"event_results", dayEventResults_}};
    line.update(Balances());
    dayEventResults_.clear();
    dayEventsJoined_ = dayEventMatches_ = 0;
    WriteLine(line);
    dayLedger_ = BotLedger{};
    doneToday_.clear();
    matchesToday_ = dayWins_ = dayLosses_ = 0;
    // Moved on before the clocks are set, as both are worked out from the new day.
    ++day_;
    if (day_ >= options_.days) {
        finished_ = true;
        return true;
    }
    Say("day " + std::to_string(day_));
    if (options_.relaunchDaily && fromBackend_) {
        // The player opens the game again the next day (see kNextLaunch).
        nextLaunch_ = true;
        // The clocks are left alone here: Run returns for the new launch, and TakeServerTime then
        // adds the days played.
        return true;
    }
    // The device clock is set from the first launch's reading, whereas the backend's time is moved
    // on by one day from where it stands.
    Ask("clock set " + std::to_string(deviceUtc_ + static_cast<int64_t>(day_) * kDaySeconds));
    if (fromBackend_)
        Ask("servertime advance " + std::to_string(kDaySeconds));
    else
        PinServerTime();
    Step(1);
    return true;
}

void Bot::WatchProgress(const std::string& screen) {
    json profile = Ask("profile");
    // A screen not seen since the last progress is progress; going back and forth between two
    // screens is not.
    const bool newScreen = screensSeen_.insert(screen).second;
    const std::string scene = Scene();
    // On the match screen what the model wears changes as the bot dresses (a long look of many
    // categories is not a stuck one).
    std::string worn;
    if (scene == "GamePlay") {
        json score = Ask("score");
        if (score.value("ok", false)) worn = score["player_items"].dump();
    }
    std::string key = scene + "|" + worn + "|" + std::to_string(profile.value("cash", int64_t{0})) + "|" +
                      std::to_string(profile.value("gems", int64_t{0})) + "|" +
                      std::to_string(profile.value("level", int64_t{0})) + "|" + std::to_string(matchesPlayed_);
    if (key != progressKey_ || newScreen) {
        // A change in the key starts the set afresh, so screens seen earlier count as new once
        // more.
        if (key != progressKey_) screensSeen_ = {screen};
        progressKey_ = key;
        progressAt_ = stepped_;
    }
}

int Bot::Stuck(const std::string& screen) {
    Say("stuck on " + Scene() + " (" + (screen.empty() ? "no screen the bot knows" : screen) + ") for " +
        std::to_string(static_cast<int>(stepped_ - progressAt_)) + " s of game time");
    // The shown nodes, with their texts: where the stuck place is.
    std::ostringstream tree;
    for (const std::string& path : Find("**")) {
        json node = Ask("node " + path);
        // A failed answer has no "shown" field and is skipped like a hidden node.
        if (!node.value("shown", false)) continue;
        tree << path;
        if (node.contains("text")) tree << "  \"" << node.value("text", std::string()) << '"';
        // The default is true, so a node without this field is not reported as off the canvas.
        if (!node.value("on_canvas", true)) tree << "  (off the canvas)";
        if (node.contains("interactable")) tree << (node.value("interactable", false) ? "  [button]" : "  [button, off]");
        tree << '\n';
    }
    log_ << tree.str();
    namespace fs = std::filesystem;
    if (!options_.stuckDir.empty()) {
        std::error_code ec;
        // The error code version does not throw, so a folder that cannot be made does not keep the
        // run from ending with its stuck status.
        fs::create_directories(options_.stuckDir, ec);
        const fs::path treeFile = fs::path(options_.stuckDir) / "stuck-tree.txt";
        std::ofstream(treeFile) << tree.str();
        Say("node tree in " + treeFile.string());
        const fs::path shot = fs::path(options_.stuckDir) / "stuck.png";
        json answer = Ask("screenshot " + shot.string());
        if (answer.value("ok", false)) Say("screenshot in " + shot.string());
    }
    return kExitStuck;
}

void Bot::WriteSummary(int status) {
    // The last events have to be in the ledger before it is compared with the balances.
    Drain();
    json line = {{"kind", "summary"},
                 {"policy", policy_->Name()},
                 {"seed", options_.seed},
                 {"status", status},
                 {"matches", matchesPlayed_},
                 {"days", day_},
                 {"wins", wins_},
                 {"losses", losses_},
                 {"start_cash", startCash_},
                 {"start_gems", startGems_},
                 {"events_joined", eventsJoined_},
                 {"event_results", eventResults_},
                 {"ledger", ledger_.ToJson()}};
    if (!endWhy_.empty()) line["stopped"] = endWhy_;
    // Must precede the check below, which reads the current cash and gems from the line. Starting
    // with 500 cash, 300 in and 120 out, the line has to say 680.
    line.update(Balances());
    // The lines add up when every balance change was logged as a source or a sink.
    const bool cashAddsUp = startCash_ + ledger_.CashIn() - ledger_.CashOut() == line.value("cash", int64_t{0});
    const bool gemsAddUp = startGems_ + ledger_.GemsIn() - ledger_.GemsOut() == line.value("gems", int64_t{0});
    line["balanced"] = cashAddsUp && gemsAddUp;
    WriteLine(line);
    log_ << "bot: " << matchesPlayed_ << " matches (" << wins_ << " won, " << losses_ << " lost) over " << day_
         << " days with policy " << policy_->Name() << "; cash " << startCash_ << " -> " << line["cash"] << ", gems "
         << startGems_ << " -> " << line["gems"] << ", level " << line["level"]
         << (line["balanced"] == true ? "; balances add up" : "; BALANCES DO NOT ADD UP") << '\n';
}

int Bot::Run() {
    if (!launched_) {
        launched_ = true;
        // Read before TakeServerTime, whose fallback counts from this value.
        deviceUtc_ = Ask("clock").value("utc", int64_t{0});
        TakeServerTime();
        Drain();
        json profile = Ask("profile");
        startCash_ = profile.value("cash", int64_t{0});
        startGems_ = profile.value("gems", int64_t{0});
        // Events from before the starting balances were read are already contained in them;
        // keeping them would count them twice in the summary's check.
        ledger_ = dayLedger_ = BotLedger{};
    } else {
        // The next launch: its own screens from the start.
        Say("the game starts again for day " + std::to_string(day_));
        TakeServerTime();
        Drain();
    }
    // Left set, it would make the loop return at once.
    nextLaunch_ = false;
    progressKey_.clear();
    lastScreen_.clear();
    screensSeen_.clear();
    // The counted time runs on across launches, so the stuck limit is measured afresh from here.
    progressAt_ = stepped_;
    int status = 0;
    while (!finished_) {
        // Leaves without a summary, as the run goes on at the next call. A finished run never gets
        // here, since the loop condition is tested first.
        if (nextLaunch_) return kNextLaunch;
        if (driver_->QuitRequested()) {
            Say("the game quit");
            status = kExitFailed;
            break;
        }
        if (options_.stopRequested && options_.stopRequested()) {
            Say("stopped by a signal after " + std::to_string(matchesPlayed_) + " matches");
            status = kExitStopped;
            break;
        }
        // Points into the handler list and is read again after act for the name, so act must not
        // add handlers.
        const Handler* chosen = nullptr;
        for (const Handler& h : handlers_)
            if (h.shows(*this)) {
                chosen = &h;
                break;
            }
        if (chosen)
            chosen->act(*this);
        else
            Step(kIdleStep);
        const std::string screen = chosen ? chosen->name : std::string();
        if (screen != lastScreen_) {
            Log::Debug("bot", "screen '", screen, "' at ", stepped_, " s");
            lastScreen_ = screen;
        }
        // Judged after the action, so its effect on money, level or clothes counts in the same
        // round.
        WatchProgress(screen);
        if (stepped_ - progressAt_ >= options_.stuckSeconds) {
            status = Stuck(screen);
            break;
        }
    }
    // A status given to EndRun wins over the one found by the loop.
    if (endStatus_ != 0) status = endStatus_;
    WriteSummary(status);
    return status;
}

}  // namespace vestara
