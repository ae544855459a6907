// The automation driver: one text command in, one JSON object out. End-to-end tests, the bot and
// anyone scripting the game use it to advance time, tap nodes, press back, read nodes, read and
// write preferences, move the device clock, switch the network and read analytics events.
// Commands and answers are listed in docs/driver.md; keep them stable and add rather than change.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vestara {

class LocalAdNetwork;
class Node;
class Presenter;
class Runtime;

class Driver {
public:
    // frameDt: the length of one frame of game time (1 / fps).
    Driver(Runtime& runtime, double frameDt);

    // The answer to one command line: a single-line JSON object without the newline.
    std::string Handle(std::string_view line);
    // Answers every line of in on out, flushed after each, until "quit", the end of the input or
    // the game quitting. Returns the exit status (0).
    int Run(std::istream& in, std::ostream& out);
    bool QuitRequested() const { return quit_; }

    // Takes screenshots when set (a run with a renderer).
    Presenter* presenter = nullptr;
    // Appends the analytics events logged since the previous call to events (a JSON array).
    std::function<void(nlohmann::json& events)> drainEvents;
    // The local ad network of the run ("ads on|off" switches its fill; null: no ads).
    LocalAdNetwork* adNetwork = nullptr;

    // NODE addressing: "Root/a/b" is a path from a scene root or kept-alive object; a bare name is
    // the first shown node of that name from the front of the drawing order, then depth first,
    // else the first hidden one. Null when nothing matches.
    Node* Resolve(std::string_view ref);
    // Paths of every node whose path matches: '*' and '?' within one name, "**" across levels.
    std::vector<std::string> Find(std::string_view pattern) const;
    static bool PathMatches(std::string_view pattern, std::string_view path);

private:
    nlohmann::json Dispatch(std::string_view command, std::string_view rest);
    nlohmann::json Step(std::string_view rest);
    nlohmann::json Frames(std::string_view rest);
    nlohmann::json Until(std::string_view rest);
    nlohmann::json Tap(std::string_view rest);
    nlohmann::json Back();
    nlohmann::json NodeInfo(std::string_view rest);
    nlohmann::json FindCommand(std::string_view rest);
    nlohmann::json Scene(std::string_view rest);
    nlohmann::json Pref(std::string_view rest);
    nlohmann::json ClockCommand(std::string_view rest);
    nlohmann::json Net(std::string_view rest);
    nlohmann::json Events();
    nlohmann::json Screenshot(std::string_view rest);
    nlohmann::json Match(std::string_view rest);
    nlohmann::json Ads(std::string_view rest);
    nlohmann::json Wear(std::string_view rest);
    nlohmann::json Score();

    // Runs whole frames; stops early when the game quits. Returns the frames run.
    int64_t RunFrames(int64_t frames);
    int64_t FramesFor(double seconds) const;
    double GameTime() const;

    Runtime& runtime_;
    double frameDt_;
    bool quit_ = false;
    int adRewards_ = 0;     // rewards of ads shown with "ads show"
    int adNoRewards_ = 0;   // of those, ads that ended without one
};

}  // namespace vestara
