// Driver commands that run game time: a number of seconds, a number of frames, or until a node
// is on screen.
#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"

namespace vestara {

using namespace driver;

namespace {

constexpr int64_t kMaxFrames = 10'000'000;
constexpr double kDefaultUntilSeconds = 30;

json BadSeconds(std::string_view text) {
    return Fail("bad SECONDS '" + std::string(text) + "': expected a number from 0 to 86400");
}

json Ran(Driver& d, int64_t frames) { return json{{"ok", true}, {"frames", frames}, {"time", Seconds(d.GameTime())}}; }

json Step(Driver& d, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Fail("step needs SECONDS");
    auto seconds = ParseSeconds(arg);
    if (!seconds) return BadSeconds(arg);
    return Ran(d, d.RunFrames(d.FramesFor(*seconds)));
}

json Frames(Driver& d, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Fail("frames needs N");
    auto n = text::ParseInt64(arg);
    if (!n || *n < 0 || *n > kMaxFrames)
        return Fail("bad N '" + std::string(arg) + "': expected a whole number from 0 to 10000000");
    return Ran(d, d.RunFrames(*n));
}

// Shown as a player would see it: the node and its parents are active and its centre is on the
// canvas (a panel slid off the screen is not shown).
json UntilCommand(Driver& d, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg.empty()) return Fail("until needs NODE");
    double limit = kDefaultUntilSeconds;
    std::string_view ref = arg;
    // A trailing number is the time limit; the rest is the node.
    std::string_view before = arg;
    std::string_view last = LastWord(before);
    if (!before.empty() && text::ParseDouble(last)) {
        auto seconds = ParseSeconds(last);
        if (!seconds) return BadSeconds(last);
        limit = *seconds;
        ref = before;
    }
    auto shown = [&] {
        Node* n = d.Resolve(ref);
        return n && n->ActiveInHierarchy() && d.OnCanvas(n->ScreenCentre());
    };
    const uint64_t firstFrame = d.GetRuntime().FrameCount();
    if (!d.RunUntil(shown, limit)) {
        std::string error = Describe(ref) + " was not shown within " + text::Shortest(limit) + " s";
        if (Node* n = d.Resolve(ref); n && n->ActiveInHierarchy())
            error += " (its centre " + Point(n->ScreenCentre()) + " is off the " + d.CanvasText() + " canvas)";
        json answer = Fail(error);
        answer["time"] = Seconds(d.GameTime());
        return answer;
    }
    return json{{"ok", true},
                {"path", d.Resolve(ref)->Path()},
                {"frames", static_cast<int64_t>(d.GetRuntime().FrameCount() - firstFrame)},
                {"time", Seconds(d.GameTime())}};
}

}  // namespace

void AddTimeCommands(DriverCommands& table) {
    table.Add("step", {"step SECONDS"}, Step);
    table.Add("frames", {"frames N"}, Frames);
    table.Add("until", {"until NODE [SECONDS]"}, UntilCommand);
}

}  // namespace vestara
