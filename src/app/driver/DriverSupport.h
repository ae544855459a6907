// What every driver command file shares: the answer shapes, splitting a command's words, numbers
// printed as a script expects them, and the range checks that several commands apply.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace vestara {
class Driver;
}

namespace vestara::driver {

using json = nlohmann::json;

constexpr double kMaxSeconds = 24 * 3600;  // one command never runs more than a day of game time

json Fail(std::string error);
json Ok();

std::string_view Trim(std::string_view s);
// Splits off the first word; rest keeps everything after the single separating blank.
std::string_view NextWord(std::string_view& s);
// Splits off the last word (after the last blank); rest keeps what comes before it, trimmed.
std::string_view LastWord(std::string_view& s);
// The line end removed, everything else kept (a typed value may end in spaces).
std::string_view WithoutLineEnd(std::string_view s);

// Whole values print as integers (375, not 375.0); a float with its shortest decimal form (0.1f
// reads 0.1, not 0.10000000149). Not finite: null.
json Number(double v);
json Number(float v);
// Game time to the microsecond, so that 60 frames read 1 rather than 0.9999999999999999.
json Seconds(double t);
// "(x, y)" for error texts.
std::string Point(Vec2 p);
// "'ref'" for error texts.
std::string Describe(std::string_view ref);

// A number of seconds from 0 to kMaxSeconds, or nullopt.
std::optional<double> ParseSeconds(std::string_view text);
// Unix seconds of an instant from 1970 to the end of year 9999, or nullopt.
std::optional<int64_t> ParseUnix(std::string_view text);
// The error for a bad Unix time (what, e.g. "UNIX seconds", and the text given).
json BadUnix(std::string_view what, std::string_view text);

// A scene switch: load() queues it (false: refused), then frames run (at most 600) until the
// scenes report a change (to the scene named wanted, when given).
enum class SceneSwitch { Switched, Refused, TimedOut };
SceneSwitch SwitchScene(Driver& d, const std::function<bool()>& load, std::string_view wanted = {});

}  // namespace vestara::driver
