/*
 * Turns a command's text into checked values and results into JSON that scripts can compare. The
 * splitting functions return views into the caller's text and copy nothing, so that text must
 * outlive them. NextWord and LastWord also shorten the view they are given, which lets a handler
 * peel off arguments one call after another. SwitchScene is the one function here that advances
 * the game.
 */
#include "app/driver/DriverSupport.h"

#include <cmath>

#include "app/Driver.h"
#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"

namespace vestara::driver {

namespace {

constexpr int kSceneSwitchFrames = 600;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

json Fail(std::string error) { return json{{"ok", false}, {"error", std::move(error)}}; }
json Ok() { return json{{"ok", true}}; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Only one blank after the word is dropped: "name  hi" gives "name" and leaves " hi", so the text
// command can type a value that starts with a space.
std::string_view NextWord(std::string_view& s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    size_t end = 0;
    while (end < s.size() && !IsSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    if (!s.empty()) s.remove_prefix(1);
    return word;
}

// Drag calls this twice: "List 0 -300" gives "-300", then "0", and leaves "List". A lone word
// leaves s empty, which is how Drag notices a missing node.
std::string_view LastWord(std::string_view& s) {
    s = Trim(s);
    size_t blank = s.find_last_of(" \t");
    if (blank == std::string_view::npos) {
        std::string_view word = s;
        s = {};
        return word;
    }
    std::string_view word = s.substr(blank + 1);
    s = Trim(s.substr(0, blank));
    return word;
}

std::string_view WithoutLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

json Number(double v) {
    if (!std::isfinite(v)) return nullptr;
    // The limit lies just under 2^53 (about 9.007e15), so the cast is exact and cannot overflow.
    if (v == std::floor(v) && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    return v;
}

json Number(float v) {
    if (!std::isfinite(v)) return nullptr;
    auto d = text::ParseDouble(text::Shortest(v));
    return Number(d ? *d : static_cast<double>(v));
}

json Seconds(double t) { return Number(std::round(t * 1e6) / 1e6); }

std::string Point(Vec2 p) { return "(" + text::Shortest(p.x) + ", " + text::Shortest(p.y) + ")"; }

std::string Describe(std::string_view ref) { return "'" + std::string(ref) + "'"; }

std::optional<double> ParseSeconds(std::string_view text) {
    auto seconds = text::ParseDouble(text);
    // NaN is false in both range comparisons, so the finite check is what refuses it.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > kMaxSeconds) return std::nullopt;
    return seconds;
}

std::optional<int64_t> ParseUnix(std::string_view text) {
    auto v = text::ParseInt64(text);
    if (!v || *v < 0 || *v > kLastUnixSecond) return std::nullopt;
    return v;
}

json BadUnix(std::string_view what, std::string_view text) {
    return Fail("bad " + std::string(what) + " '" + std::string(text) + "': expected whole seconds from 0 (1970) to " +
                std::to_string(kLastUnixSecond) + " (the end of 9999)");
}

SceneSwitch SwitchScene(Driver& d, const std::function<bool()>& load, std::string_view wanted) {
    Scenes& scenes = d.GetRuntime().GetScenes();
    bool switched = false;
    // Connected before load() runs, so a change made inside load() is not missed. Declared after
    // switched, it is also disconnected before that variable goes away.
    ScopedConnection watch =
        scenes.changed.Connect([&](const std::string& name) { switched = wanted.empty() || name == wanted; });
    if (!load()) return SceneSwitch::Refused;
    // A quit request ends the wait early and is reported as TimedOut unless the switch had already
    // happened.
    for (int i = 0; i < kSceneSwitchFrames && !switched && !d.GetRuntime().GetDevice().quitRequested; ++i) d.RunFrames(1);
    return switched ? SceneSwitch::Switched : SceneSwitch::TimedOut;
}

}  // namespace vestara::driver
