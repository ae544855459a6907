// The automation driver: one text command in, one JSON object out. End-to-end tests, the bot and
// anyone scripting the game use it to advance time, tap and drag nodes, type into fields, press
// back, read nodes, read and write preferences, move the device clock and the server time, switch
// the network and read what the game logged, played and asked of the device. Commands live in a
// table filled by one file per area (src/app/driver/); the help answer is made from it.
// Commands and answers are listed in docs/driver.md; keep them stable and add rather than change.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace vestara {

class DriverCommands;
class LocalAdNetwork;
struct LocalDeviceServices;
class Node;
class Presenter;
class Runtime;

class Driver {
public:
    // frameDt: the length of one frame of game time (1 / fps).
    Driver(Runtime& runtime, double frameDt);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The answer to one command line: a single-line JSON object without the newline.
    std::string Handle(std::string_view line);
    // Answers every line of in on out, flushed after each, until "quit", the end of the input or
    // the game quitting. Returns the exit status (0).
    int Run(std::istream& in, std::ostream& out);
    bool QuitRequested() const { return quit_; }

    // ---- What the run gives the driver beyond the runtime (each may stay unset).
    // Takes screenshots when set (a run with a renderer).
    Presenter* presenter = nullptr;
    // Appends the analytics events logged since the previous call to events (a JSON array).
    std::function<void(nlohmann::json& events)> drainEvents;
    // The local ad network of the run ("ads on|off" switches its fill; null: no ads).
    LocalAdNetwork* adNetwork = nullptr;
    // The local gallery, share sheet, web view, notifications and support desk ("device").
    LocalDeviceServices* deviceServices = nullptr;

    // NODE addressing: "Root/a/b" is a path from a scene root or kept-alive object; a bare name is
    // the first shown node of that name from the front of the drawing order, then depth first,
    // else the first hidden one. Null when nothing matches.
    Node* Resolve(std::string_view ref);
    // Paths of every node whose path matches: '*' and '?' within one name, "**" across levels.
    // Linear in the number of nodes times the pattern's segments, however many "**" it has.
    std::vector<std::string> Find(std::string_view pattern) const;
    static bool PathMatches(std::string_view pattern, std::string_view path);

    // ---- For the command files.
    Runtime& GetRuntime() { return runtime_; }
    double FrameDt() const { return frameDt_; }
    double GameTime() const;
    // Whole frames covering seconds of game time (a partial frame counts as one).
    int64_t FramesFor(double seconds) const;
    // Runs whole frames; stops early when the game quits. Returns the frames run.
    int64_t RunFrames(int64_t frames);
    // Runs frames until done() holds, for at most seconds of game time; false when it never did
    // (or the game quit first). Answers at once when it already holds.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    void RequestQuit() { quit_ = true; }
    // The point lies on the design canvas (where a finger can touch): 750 wide and as tall as the
    // screen makes it (1334 headless).
    bool OnCanvas(Vec2 p);
    // "750 x 1334" (the canvas now), for error texts.
    std::string CanvasText();

private:
    Runtime& runtime_;
    double frameDt_;
    bool quit_ = false;
    std::unique_ptr<DriverCommands> commands_;
};

}  // namespace vestara
