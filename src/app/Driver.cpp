#include "app/Driver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <istream>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Presenter.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/ads/IronsourceController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/CompetitorModel.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/ItemScrollView.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeController.h"
#include "game/match/TypeIndex.h"
#include "game/match/TypeMakeupController.h"
#include "game/match/UIController.h"
#include "game/rig/ModelController.h"
#include "io/Http.h"
#include "io/Prefs.h"
#include "services/LocalAdNetwork.h"

namespace vestara {

using json = nlohmann::json;

namespace {

constexpr const char* kTag = "driver";
constexpr double kMaxSeconds = 24 * 3600;  // one command never runs more than a day of game time
constexpr int64_t kMaxFrames = 10'000'000;
constexpr double kDefaultUntilSeconds = 30;
constexpr int kSceneSwitchFrames = 600;

json Fail(std::string error) { return json{{"ok", false}, {"error", std::move(error)}}; }
json Ok() { return json{{"ok", true}}; }

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; rest keeps everything after the single separating blank.
std::string_view NextWord(std::string_view& s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    size_t end = 0;
    while (end < s.size() && !IsSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    if (!s.empty()) s.remove_prefix(1);
    return word;
}

// Whole values print as integers (375, not 375.0).
json Number(double v) {
    if (!std::isfinite(v)) return nullptr;
    if (v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    return v;
}

// A float with its shortest decimal form (0.1f reads 0.1, not 0.10000000149).
json Number(float v) {
    if (!std::isfinite(v)) return nullptr;
    auto d = text::ParseDouble(text::Shortest(v));
    return Number(d ? *d : static_cast<double>(v));
}

// Game time to the microsecond, so that 60 frames read 1 rather than 0.9999999999999999.
json Seconds(double t) { return Number(std::round(t * 1e6) / 1e6); }

// A name segment with '*' (any run of characters) and '?' (one character).
bool GlobMatch(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool SegmentsMatch(const std::vector<std::string>& pat, size_t pi, const std::vector<std::string>& path, size_t qi) {
    if (pi == pat.size()) return qi == path.size();
    if (pat[pi] == "**") {
        // Zero or more whole levels.
        for (size_t k = qi; k <= path.size(); ++k)
            if (SegmentsMatch(pat, pi + 1, path, k)) return true;
        return false;
    }
    if (qi == path.size()) return false;
    return GlobMatch(pat[pi], path[qi]) && SegmentsMatch(pat, pi + 1, path, qi + 1);
}

template <class Fn>
bool DepthFirst(Node* node, const Fn& fn) {
    if (node->PendingDestroy()) return false;
    if (fn(node)) return true;
    for (size_t i = 0; i < node->ChildCount(); ++i)
        if (DepthFirst(node->Child(i), fn)) return true;
    return false;
}

std::string Describe(std::string_view ref) { return "'" + std::string(ref) + "'"; }

}  // namespace

Driver::Driver(Runtime& runtime, double frameDt)
    : runtime_(runtime), frameDt_(frameDt > 0 && std::isfinite(frameDt) ? frameDt : 1.0 / 60.0) {}

std::string Driver::Handle(std::string_view line) {
    json answer;
    try {
        // Only the line end goes: a string value may end in spaces.
        std::string_view rest = line;
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
        std::string_view command = NextWord(rest);
        answer = command.empty() ? Fail("empty command") : Dispatch(command, rest);
    } catch (const std::exception& e) {
        // Nothing a script sends may take the game down.
        Log::Error(kTag, "command failed: ", e.what());
        answer = Fail(std::string("internal error: ") + e.what());
    }
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        out << Handle(line) << '\n';
        out.flush();
        if (runtime_.GetDevice().quitRequested) {
            Log::Info(kTag, "the game asked to quit");
            break;
        }
    }
    return 0;
}

json Driver::Dispatch(std::string_view command, std::string_view rest) {
    if (command == "step") return Step(rest);
    if (command == "frames") return Frames(rest);
    if (command == "until") return Until(rest);
    if (command == "tap") return Tap(rest);
    if (command == "back") return Back();
    if (command == "node") return NodeInfo(rest);
    if (command == "find") return FindCommand(rest);
    if (command == "scene") return Scene(rest);
    if (command == "pref") return Pref(rest);
    if (command == "clock") return ClockCommand(rest);
    if (command == "net") return Net(rest);
    if (command == "events") return Events();
    if (command == "screenshot") return Screenshot(rest);
    if (command == "match") return Match(rest);
    if (command == "ads") return Ads(rest);
    if (command == "wear") return Wear(rest);
    if (command == "score") {
        if (!Trim(rest).empty()) return Fail("score takes nothing more");
        return Score();
    }
    if (command == "quit") {
        quit_ = true;
        return Ok();
    }
    if (command == "help") {
        return json{{"ok", true},
                    {"commands", {"step SECONDS", "frames N", "until NODE [SECONDS]", "tap NODE", "back", "node NODE",
                                  "find PATTERN", "scene", "scene load NAME|INDEX", "pref get KEY",
                                  "pref set KEY int|float|string VALUE", "pref del KEY", "clock", "clock set UNIX",
                                  "clock offset SECONDS", "net on|off", "events", "screenshot FILE", "match TASK_ID",
                                  "match event EVENT_ID", "ads", "ads on|off", "ads show STATE PLACEMENT", "wear ITEM_ID", "score", "quit"}}};
    }
    return Fail("unknown command '" + std::string(command) + "' (try 'help')");
}

// --- time ---------------------------------------------------------------------------------------

double Driver::GameTime() const { return runtime_.GetClock().GameTime(); }

int64_t Driver::FramesFor(double seconds) const {
    return static_cast<int64_t>(std::ceil(seconds / frameDt_ - 1e-6));
}

int64_t Driver::RunFrames(int64_t frames) {
    int64_t ran = 0;
    for (; ran < frames; ++ran) {
        if (runtime_.GetDevice().quitRequested) break;
        runtime_.Tick(frameDt_);
    }
    return ran;
}

json Driver::Step(std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Fail("step needs SECONDS");
    auto seconds = text::ParseDouble(arg);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > kMaxSeconds)
        return Fail("bad SECONDS '" + std::string(arg) + "': expected a number from 0 to 86400");
    int64_t ran = RunFrames(FramesFor(*seconds));
    return json{{"ok", true}, {"frames", ran}, {"time", Seconds(GameTime())}};
}

json Driver::Frames(std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Fail("frames needs N");
    auto n = text::ParseInt64(arg);
    if (!n || *n < 0 || *n > kMaxFrames)
        return Fail("bad N '" + std::string(arg) + "': expected a whole number from 0 to 10000000");
    int64_t ran = RunFrames(*n);
    return json{{"ok", true}, {"frames", ran}, {"time", Seconds(GameTime())}};
}

json Driver::Until(std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Fail("until needs NODE");
    double limit = kDefaultUntilSeconds;
    std::string_view ref = arg;
    // A trailing number is the time limit; the rest is the node.
    if (size_t blank = arg.find_last_of(" \t"); blank != std::string_view::npos) {
        std::string_view last = arg.substr(blank + 1);
        if (auto seconds = text::ParseDouble(last)) {
            if (!std::isfinite(*seconds) || *seconds < 0 || *seconds > kMaxSeconds)
                return Fail("bad SECONDS '" + std::string(last) + "': expected a number from 0 to 86400");
            limit = *seconds;
            ref = Trim(arg.substr(0, blank));
        }
    }
    auto shown = [&] {
        Node* n = Resolve(ref);
        return n && n->ActiveInHierarchy();
    };
    int64_t budget = FramesFor(limit), ran = 0;
    while (!shown()) {
        if (ran >= budget || runtime_.GetDevice().quitRequested) {
            json answer = Fail(Describe(ref) + " was not shown within " + text::Shortest(limit) + " s");
            answer["time"] = Seconds(GameTime());
            return answer;
        }
        runtime_.Tick(frameDt_);
        ++ran;
    }
    return json{{"ok", true}, {"path", Resolve(ref)->Path()}, {"frames", ran}, {"time", Seconds(GameTime())}};
}

// --- input --------------------------------------------------------------------------------------

json Driver::Tap(std::string_view rest) {
    std::string_view ref = Trim(rest);
    if (ref.empty()) return Fail("tap needs NODE");
    Node* node = Resolve(ref);
    if (!node) return Fail("unknown node " + Describe(ref));
    Input& input = runtime_.GetInput();
    Vec2 p = node->ScreenCentre();
    Node* target = input.TapTarget(p);
    std::string at = "(" + text::Shortest(p.x) + ", " + text::Shortest(p.y) + ")";
    auto failWithTarget = [&](std::string error) {
        json answer = Fail(std::move(error));
        answer["path"] = node->Path();
        answer["target"] = target ? json(target->Path()) : json(nullptr);
        return answer;
    };
    if (!node->ActiveInHierarchy()) {
        return failWithTarget(node->Path() + " is not shown" +
                              (target ? "; a tap at its centre would reach " + target->Path() : std::string()));
    }
    if (!input.enabled) return failWithTarget("input is switched off");
    bool related = target && (target == node || node->IsDescendantOf(target) || target->IsDescendantOf(node));
    if (!related) {
        return failWithTarget(target ? node->Path() + " is covered: a tap at " + at + " reaches " + target->Path()
                                     : "nothing takes a tap at the centre of " + node->Path() + " " + at);
    }
    std::string targetPath = target->Path(), path = node->Path();
    input.QueuePointerDown(p);
    input.QueuePointerUp(p);
    RunFrames(1);
    return json{{"ok", true},        {"path", path},       {"target", targetPath},
                {"x", Number(p.x)}, {"y", Number(p.y)}, {"time", Seconds(GameTime())}};
}

json Driver::Back() {
    runtime_.GetInput().QueueBack();
    RunFrames(1);
    return json{{"ok", true}, {"time", Seconds(GameTime())}};
}

// --- nodes --------------------------------------------------------------------------------------

Node* Driver::Resolve(std::string_view ref) {
    ref = Trim(ref);
    if (ref.empty()) return nullptr;
    if (ref.find('/') != std::string_view::npos) {
        if (ref.front() == '/') ref.remove_prefix(1);
        if (ref.empty() || ref.back() == '/') return nullptr;
        Node* n = runtime_.FindPath(ref);
        return n && !n->PendingDestroy() ? n : nullptr;
    }
    auto shownNamed = [&](Node* n) { return n->Name() == ref && n->ActiveInHierarchy() && !n->PendingDestroy(); };
    // Front to back through what is drawn, each drawn node then its ancestors.
    const auto& items = runtime_.CurrentDrawList().Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        for (Node* n = it->node; n; n = n->Parent())
            if (shownNamed(n)) return n;
    Node* found = nullptr;
    auto search = [&](auto pred) {
        for (auto& root : runtime_.Roots())
            if (DepthFirst(root.get(), [&](Node* n) {
                    if (!pred(n)) return false;
                    found = n;
                    return true;
                }))
                return true;
        return false;
    };
    if (search(shownNamed)) return found;
    if (search([&](Node* n) { return n->Name() == ref; })) return found;
    return nullptr;
}

bool Driver::PathMatches(std::string_view pattern, std::string_view path) {
    return SegmentsMatch(text::Split(pattern, '/'), 0, text::Split(path, '/'), 0);
}

std::vector<std::string> Driver::Find(std::string_view pattern) const {
    std::vector<std::string> pat = text::Split(pattern, '/');
    std::vector<std::string> paths, names;
    // Walk with the path built on the way down, so each node costs one comparison pass.
    std::function<void(Node*)> visit = [&](Node* n) {
        if (n->PendingDestroy()) return;
        names.push_back(n->Name());
        if (SegmentsMatch(pat, 0, names, 0)) paths.push_back(text::Join(names, "/"));
        for (size_t i = 0; i < n->ChildCount(); ++i) visit(n->Child(i));
        names.pop_back();
    };
    for (auto& root : runtime_.Roots()) visit(root.get());
    return paths;
}

json Driver::NodeInfo(std::string_view rest) {
    std::string_view ref = Trim(rest);
    if (ref.empty()) return Fail("node needs NODE");
    Node* n = Resolve(ref);
    if (!n) return Fail("unknown node " + Describe(ref));
    json a{{"ok", true}, {"path", n->Path()}, {"shown", n->ActiveInHierarchy()}, {"active", n->ActiveSelf()}};
    if (auto* t = n->Get<UIText>()) a["text"] = t->text;
    if (auto* img = n->Get<UIImage>(); img && img->sprite) {
        a["sprite"] = img->sprite->Name();
    } else if (auto* sr = n->Get<SpriteRenderer>(); sr && sr->sprite) {
        a["sprite"] = sr->sprite->Name();
    }
    if (n->IsUI()) {
        Vec2 c = n->ScreenCentre();
        a["x"] = Number(c.x);
        a["y"] = Number(c.y);
    } else {
        Vec3 w = n->WorldPosition();
        a["x"] = Number(w.x);
        a["y"] = Number(w.y);
    }
    a["scale"] = Number(n->localScale.x);
    a["alpha"] = Number(n->EffectiveAlpha());
    a["layer"] = runtime_.Layers().Name(n->sortingLayer);
    a["order"] = n->sortingOrder;
    if (auto* b = n->Get<Button>()) a["interactable"] = b->IsInteractable();
    return a;
}

json Driver::FindCommand(std::string_view rest) {
    std::string_view pattern = Trim(rest);
    if (pattern.empty()) return Fail("find needs PATTERN");
    return json{{"ok", true}, {"paths", Find(pattern)}};
}

// --- scenes -------------------------------------------------------------------------------------

json Driver::Scene(std::string_view rest) {
    Scenes& scenes = runtime_.GetScenes();
    std::string_view sub = NextWord(rest);
    if (sub.empty()) return json{{"ok", true}, {"scene", scenes.ActiveName()}, {"index", scenes.ActiveIndex()}};
    if (sub != "load") return Fail("unknown scene command '" + std::string(sub) + "' (scene, scene load NAME|INDEX)");
    std::string_view which = Trim(rest);
    if (which.empty()) return Fail("scene load needs NAME or INDEX");
    bool switched = false;
    ScopedConnection watch = scenes.changed.Connect([&](const std::string&) { switched = true; });
    bool queued = false;
    if (auto index = text::ParseInt(which)) {
        queued = scenes.Load(*index);
    } else {
        queued = scenes.Load(which);
    }
    if (!queued) return Fail("unknown scene '" + std::string(which) + "'");
    for (int i = 0; i < kSceneSwitchFrames && !switched && !runtime_.GetDevice().quitRequested; ++i)
        runtime_.Tick(frameDt_);
    if (!switched) return Fail("scene '" + std::string(which) + "' did not load");
    return json{{"ok", true},
                {"scene", scenes.ActiveName()},
                {"index", scenes.ActiveIndex()},
                {"time", Seconds(GameTime())}};
}

// --- preferences --------------------------------------------------------------------------------

json Driver::Pref(std::string_view rest) {
    Prefs* prefs = runtime_.prefs;
    if (!prefs) return Fail("no preference store in this run");
    std::string_view sub = NextWord(rest);
    if (sub == "get" || sub == "del") {
        std::string key(Trim(rest));
        if (key.empty()) return Fail("pref " + std::string(sub) + " needs KEY");
        if (sub == "del") {
            prefs->Delete(key);
            return json{{"ok", true}, {"key", key}};
        }
        json a{{"ok", true}, {"key", key}};
        switch (prefs->TypeOf(key)) {
            case PrefType::Int:
                a["type"] = "int";
                a["value"] = prefs->GetInt(key);
                break;
            case PrefType::Float: {
                float v = prefs->GetFloat(key);
                a["type"] = "float";
                a["value"] = std::isfinite(v) ? Number(v) : json(text::Shortest(v));
                break;
            }
            case PrefType::String:
                a["type"] = "string";
                a["value"] = prefs->GetString(key);
                break;
            case PrefType::None:
                a["type"] = "none";
                a["value"] = nullptr;
                break;
        }
        return a;
    }
    if (sub == "set") {
        std::string key(NextWord(rest));
        std::string_view type = NextWord(rest);
        if (key.empty() || type.empty()) return Fail("pref set needs KEY int|float|string VALUE");
        // A string value is the rest of the line as typed (spaces kept, only the line end dropped).
        std::string_view value = rest;
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
        if (type == "string") {
            prefs->SetString(key, value);
            return json{{"ok", true}, {"key", key}, {"type", "string"}, {"value", std::string(value)}};
        }
        std::string_view number = Trim(value);
        if (type == "int") {
            auto v = text::ParseInt(number);
            if (!v) return Fail("bad int value '" + std::string(number) + "' (a whole number, 32 bits)");
            prefs->SetInt(key, *v);
            return json{{"ok", true}, {"key", key}, {"type", "int"}, {"value", *v}};
        }
        if (type == "float") {
            auto v = text::ParseFloat(number);
            if (!v || !std::isfinite(*v)) return Fail("bad float value '" + std::string(number) + "'");
            prefs->SetFloat(key, *v);
            return json{{"ok", true}, {"key", key}, {"type", "float"}, {"value", Number(*v)}};
        }
        return Fail("bad type '" + std::string(type) + "': expected int, float or string");
    }
    if (sub.empty()) return Fail("pref needs get, set or del");
    return Fail("unknown pref command '" + std::string(sub) + "' (get, set, del)");
}

// --- device -------------------------------------------------------------------------------------

json Driver::ClockCommand(std::string_view rest) {
    Clock& clock = runtime_.GetClock();
    std::string_view sub = NextWord(rest);
    std::string_view arg = Trim(rest);
    if (sub == "set") {
        if (arg.empty()) return Fail("clock set needs UNIX seconds");
        auto v = text::ParseInt64(arg);
        if (!v || *v < 0) return Fail("bad UNIX seconds '" + std::string(arg) + "'");
        clock.SetDeviceUtc(static_cast<double>(*v));
    } else if (sub == "offset") {
        if (arg.empty()) return Fail("clock offset needs SECONDS");
        auto v = text::ParseInt(arg);
        if (!v || *v < -18 * 3600 || *v > 18 * 3600)
            return Fail("bad offset '" + std::string(arg) + "': expected seconds between -64800 and 64800");
        clock.SetUtcOffset(*v);
    } else if (!sub.empty()) {
        return Fail("unknown clock command '" + std::string(sub) + "' (clock, clock set UNIX, clock offset SECONDS)");
    }
    CivilTime local = clock.DeviceLocal();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", local.year, local.month, local.day, local.hour,
                  local.minute, local.second);
    return json{{"ok", true}, {"utc", clock.DeviceUtcUnix()}, {"local", buf}, {"offset", clock.UtcOffsetSeconds()}};
}

json Driver::Net(std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg != "on" && arg != "off") return Fail("net needs on or off");
    bool on = arg == "on";
    if (runtime_.http) runtime_.http->SetReachable(on);
    runtime_.GetDevice().reachability = on ? Reachability::Reachable : Reachability::None;
    return json{{"ok", true}, {"reachable", on}};
}

json Driver::Events() {
    json events = json::array();
    if (drainEvents) drainEvents(events);
    if (!events.is_array()) events = json::array({events});
    return json{{"ok", true}, {"events", std::move(events)}};
}

json Driver::Screenshot(std::string_view rest) {
    std::string path(Trim(rest));
    if (path.empty()) return Fail("screenshot needs FILE");
    if (!presenter) return Fail("screenshot needs a renderer; this run is headless (use --offscreen or a window)");
    std::string error;
    if (!presenter->Screenshot(path, error)) return Fail("screenshot failed: " + error);
    return json{{"ok", true}, {"file", path}};
}

// --- matches ------------------------------------------------------------------------------------

// Sets up a match on a given task (or through an event) and opens the match scene, for testing
// before the menus that normally do it. Waiting for the content server polls the HTTP client
// without running frames, so no game time passes while an answer travels.
json Driver::Match(std::string_view rest) {
    static constexpr double kNetworkSeconds = 35;  // beyond the HTTP client's own time-out
    std::string_view first = NextWord(rest);
    bool isEvent = first == "event";
    std::string_view idText = isEvent ? Trim(rest) : Trim(first);
    auto id = text::ParseInt(idText);
    if (!id || (!isEvent && !Trim(rest).empty()))
        return Fail("match needs TASK_ID or event EVENT_ID (whole numbers)");
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) return Fail("no content loader in this run");
    auto pollUntil = [this](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kNetworkSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (runtime_.http) runtime_.http->Poll();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    if (!pollUntil([loader] { return loader->isDataLoaded; })) return Fail("the content is still loading");

    bool answered = false, ready = false;
    auto done = [&answered, &ready](bool ok) {
        ready = ok;
        answered = true;
    };
    if (!isEvent) {
        const TaskGame* task = nullptr;
        for (const TaskGame& t : loader->taskData.tasks)
            if (t.id == *id) task = &t;
        if (!task) return Fail("no task " + std::to_string(*id));
        loader->gameMode = GameMode::Normal;
        loader->task = *task;
        loader->SetTopicByTask(done);
    } else {
        const FirebaseController* remote = FirebaseController::instance;
        const EventModel* event = nullptr;
        if (remote && remote->eventModeData)
            for (const auto* list : {&remote->eventModeData->current, &remote->eventModeData->next})
                for (const EventModel& e : *list)
                    if (e.event_id == *id && !event) event = &e;
        if (!event) return Fail("no event " + std::to_string(*id));
        EventModel chosen = *event;
        if (!loader->StartEventGame(chosen, done))
            return Fail("event " + std::to_string(*id) + " has no task of topic " + std::to_string(chosen.topic_id));
    }
    if (!pollUntil([&answered] { return answered; }) || !ready)
        return Fail("the catalogue of topic " + std::to_string(loader->task.require_topic) + " cannot be had");

    Scenes& scenes = runtime_.GetScenes();
    bool switched = false;
    ScopedConnection watch = scenes.changed.Connect([&](const std::string& name) { switched = name == "GamePlay"; });
    if (!scenes.Load("GamePlay")) return Fail("no GamePlay scene");
    for (int i = 0; i < kSceneSwitchFrames && !switched && !runtime_.GetDevice().quitRequested; ++i)
        runtime_.Tick(frameDt_);
    if (!switched) return Fail("the GamePlay scene did not load");
    // The models' default pictures: shipped ones arrive in the scene's first frame.
    auto defaultsIn = [] { return ModelController::instance && ModelController::instance->DefaultsLoaded(); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kNetworkSeconds);
    for (int i = 0; i < kSceneSwitchFrames && !defaultsIn(); ++i) {
        if (std::chrono::steady_clock::now() > deadline) break;
        runtime_.Tick(frameDt_);
        if (runtime_.http && runtime_.http->InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return json{{"ok", true},
                {"scene", scenes.ActiveName()},
                {"task", loader->task.id},
                {"topic", loader->topic.id},
                {"mode", loader->gameMode == GameMode::Event ? "event" : "normal"},
                {"defaults", defaultsIn()},
                {"time", Seconds(GameTime())}};
}

// --- ads ----------------------------------------------------------------------------------------

// The state of rewarded ads; "ads on|off" switches the local network's fill; "ads show STATE
// PLACEMENT" shows a rewarded ad as a feature would (the enumeration names of the ad state and
// the analytics placement) and counts its rewards.
json Driver::Ads(std::string_view rest) {
    std::string_view sub = NextWord(rest);
    IronsourceController* ads = IronsourceController::instance;
    if (sub == "on" || sub == "off") {
        if (!Trim(rest).empty()) return Fail("ads on|off takes nothing more");
        if (!adNetwork) return Fail("no local ad network in this run");
        adNetwork->SetFill(sub == "on");
        // A controller waiting on a failed load tries again at its next retry.
    } else if (sub == "show") {
        std::string_view stateText = NextWord(rest);
        std::string_view placementText = Trim(rest);
        std::optional<RewardedState> state;
        for (int i = 0; i < 16 && !state; ++i)
            if (RewardedStateName(static_cast<RewardedState>(i)) == stateText) state = static_cast<RewardedState>(i);
        std::optional<RewardedPlacementName> placement;
        for (int i = 0; i < 22 && !placement; ++i)
            if (RewardedPlacementNameText(static_cast<RewardedPlacementName>(i)) == placementText)
                placement = static_cast<RewardedPlacementName>(i);
        if (!state || !placement)
            return Fail("ads show needs STATE PLACEMENT (names such as X_Cash XCash), not '" + std::string(stateText) +
                        " " + std::string(placementText) + "'");
        if (!ads) return Fail("no ad controller in this run");
        bool available = ads->RewardedVideoAvailable();
        ads->ShowRewardedAd(*state, *placement, *ads, [this] { ++adRewards_; }, [this] { ++adNoRewards_; });
        RunFrames(1);
        json answer = Ads("");
        answer["shown"] = available;
        return answer;
    } else if (!sub.empty()) {
        return Fail("unknown ads command '" + std::string(sub) + "' (ads, ads on|off, ads show STATE PLACEMENT)");
    }
    json answer{{"ok", true},
                {"started", adNetwork ? adNetwork->IsStarted() : ads && ads->rewardedAd != nullptr},
                {"ready", ads && ads->RewardedVideoAvailable()},
                {"showing", adNetwork && adNetwork->IsShowing()},
                {"loading", adNetwork && adNetwork->IsLoading()},
                {"fill", adNetwork ? adNetwork->Fill() : false},
                {"rewards", adRewards_},
                {"ended_without_reward", adNoRewards_},
                {"music", Number(runtime_.GetAudio().MusicVolume())},
                {"paused", runtime_.GetClock().Paused()},
                {"time", Seconds(GameTime())}};
    return answer;
}

// --- dressing -----------------------------------------------------------------------------------

// Puts an item on the player's model as the screen would: its category is made current as a tap
// on the category's button does (the face view is zoomed to first for a make-up category, and
// left for a clothes one), then the item's cell in that category's list is tapped. An item that
// is already worn stays on (a second tap would take it off).
json Driver::Wear(std::string_view rest) {
    static constexpr double kZoomSeconds = 2;  // a zoom takes 0.5 s
    std::string_view arg = Trim(rest);
    auto id = text::ParseInt(arg);
    if (!id || *id <= 0) return Fail("wear needs ITEM_ID (a whole number above 0)");
    const LoadDataController* loader = LoadDataController::instance;
    ItemController* items = ItemController::instance;
    UIController* ui = UIController::instance;
    GameController* game = GameController::instance;
    if (runtime_.GetScenes().ActiveName() != "GamePlay" || !loader || !items || !ui || !game)
        return Fail("wear needs a match (see match TASK_ID)");
    if (ui->state_gameplay == STATE_GAMEPLAY::Submit) return Fail("the look is submitted; nothing more can be worn");

    // The category whose list holds the item; accessories are listed in the accessory category.
    const std::vector<Types>& types = loader->taskData.types;
    int index = -1;
    for (int i = 0; i < static_cast<int>(types.size()) && index < 0; ++i) {
        if (TypeIndex::IsAccessorySub(i)) continue;
        auto list = items->itemData.find(types[i].id);
        if (list == items->itemData.end()) continue;
        for (const Item& item : list->second)
            if (item.id == *id) index = i;
    }
    if (index < 0) return Fail("item " + std::to_string(*id) + " is in no list of this match");
    const Types& type = types[index];
    const bool makeupList = type.IsMakeUp() && index != TypeIndex::Hair && index != TypeIndex::Skin;

    TypeController* clothesButton = nullptr;
    TypeMakeupController* makeupButton = nullptr;
    for (TypeController* b : ui->typeButton)
        if (b && b->typeIndex == index) clothesButton = b;
    for (TypeMakeupController* b : ui->typeMakeupButton)
        if (b && b->typeIndex == index) makeupButton = b;
    if (!clothesButton && !makeupButton)
        return Fail("item " + std::to_string(*id) + " is in category " + std::to_string(index) +
                    ", which has no button in this task");
    int status = clothesButton ? clothesButton->status : makeupButton->status;
    if (status == TypeController::kLocked)
        return Fail("category " + std::to_string(index) + " of item " + std::to_string(*id) + " is locked");

    // The view the category's button lives in.
    auto settle = [this](STATE_GAMEPLAY wanted) {
        UIController* screen = UIController::instance;
        int64_t frames = FramesFor(kZoomSeconds);
        for (int64_t i = 0; i < frames && screen && screen->state_gameplay != wanted; ++i) RunFrames(1);
        return screen && screen->state_gameplay == wanted;
    };
    if (ui->state_gameplay == STATE_GAMEPLAY::None) {
        int64_t frames = FramesFor(kZoomSeconds);
        for (int64_t i = 0; i < frames && ui->state_gameplay == STATE_GAMEPLAY::None; ++i) RunFrames(1);
    }
    const STATE_GAMEPLAY view = makeupButton ? STATE_GAMEPLAY::Makeup : STATE_GAMEPLAY::DressUp;
    if (ui->state_gameplay != view) {
        // A zoom is refused while a list slides; the slide ends first, as a player's wait would.
        int64_t frames = FramesFor(kZoomSeconds);
        for (int64_t i = 0; i < frames && ui->isMotion; ++i) RunFrames(1);
        if (view == STATE_GAMEPLAY::Makeup)
            game->ZoomToFace(false);
        else
            game->ZoomOutFace(false);
        if (!settle(view)) return Fail("the screen did not reach the view of category " + std::to_string(index));
    }
    if (items->typeIndex != index) {
        if (clothesButton)
            clothesButton->OnClick(false);
        else
            makeupButton->OnClick(false);
        RunFrames(1);
    }
    if (items->typeIndex != index) return Fail("category " + std::to_string(index) + " did not become current");

    ItemListView* list = makeupList ? static_cast<ItemListView*>(items->OSAMakeUp ? items->OSAMakeUp : ItemMakeUpScrollView::instance)
                                    : static_cast<ItemListView*>(items->OSAItem ? items->OSAItem : ItemScrollView::instance);
    if (!list) return Fail("the match has no item list for category " + std::to_string(index));
    int cell = -1;
    for (int i = 0; i < static_cast<int>(list->Data.size()) && cell < 0; ++i)
        if (!list->Data[i].isLast && list->Data[i].item.id == *id) cell = i;
    if (cell < 0) return Fail("item " + std::to_string(*id) + " is not shown in the list of category " + std::to_string(index));

    int32_t key = index == TypeIndex::Accessory ? items->GetAccessoryChildType(*id) : type.id;
    auto worn = [items, key, id] {
        auto it = items->idItemSelected.find(key);
        return it != items->idItemSelected.end() && it->second == *id;
    };
    if (!worn()) list->TapItem(cell);
    RunFrames(1);
    const Item* item = items->FindItem(*id);
    return json{{"ok", true},
                {"item", *id},
                {"type", type.id},
                {"category", index},
                {"worn", worn()},
                {"price", item ? item->price : 0},
                {"time", Seconds(GameTime())}};
}

// Both looks and their totals: the outfits by type id, and the totals graded at submission.
json Driver::Score() {
    const ItemController* items = ItemController::instance;
    const UIController* ui = UIController::instance;
    if (runtime_.GetScenes().ActiveName() != "GamePlay" || !items || !ui) return Fail("score needs a match (see match TASK_ID)");
    json player = json::object(), competitor = json::object();
    for (const auto& [type, id] : items->idItemSelected)
        if (id != 0) player[std::to_string(type)] = id;
    if (const CompetitorModel* rival = CompetitorModel::instance) {
        for (const auto& [type, position] : rival->items) {
            auto list = items->itemData.find(type);
            if (position < 0 || list == items->itemData.end() || static_cast<size_t>(position) >= list->second.size()) continue;
            competitor[std::to_string(type)] = list->second[position].id;
        }
    }
    const ScoreController* scores = ScoreController::instance;
    return json{{"ok", true},
                {"submitted", ui->state_gameplay == STATE_GAMEPLAY::Submit},
                {"player", Number(scores ? scores->playerScore : 0)},
                {"competitor", Number(scores ? scores->competitorScore : 0)},
                {"player_items", player},
                {"competitor_items", competitor}};
}

}  // namespace vestara
