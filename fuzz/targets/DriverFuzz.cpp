// The driver's command lines and node patterns: any line gets one JSON answer with "ok", on a
// small tree of nodes and a real store; a pattern matches its own plain path, and "**" matches
// every path. The device has asked to quit, so no command runs frames: lines that would run for
// hours stay as quick as the others, and every parser still reads them.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzTargets.h"
#include "app/Driver.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "io/Assets.h"
#include "io/Prefs.h"

namespace vestara::fuzz {

namespace {

constexpr const char* kName = "driver";
constexpr int kMaxLines = 32;

}  // namespace

void DriverCommands(std::string_view input) {
    static Assets assets{VESTARA_CONTENT};
    Runtime runtime;
    std::unique_ptr<Prefs> prefs = Prefs::Open(":memory:");
    runtime.prefs = prefs.get();
    runtime.assets = &assets;
    runtime.GetDevice().quitRequested = true;
    Prefabs prefabs{runtime, &assets, nullptr};
    prefabs.Instantiate("common/popup_shell", nullptr);
    Driver driver(runtime, 1.0 / 60);

    size_t at = 0;
    for (int line = 0; line < kMaxLines && at <= input.size(); ++line) {
        size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        std::string_view text = input.substr(at, end - at);
        at = end + 1;

        nlohmann::json answer = nlohmann::json::parse(driver.Handle(text), nullptr, false);
        Check(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean(), kName,
              "a line was not answered with one JSON object with \"ok\"");
        if (text.find_first_of("*?") == std::string_view::npos && !text.empty())
            Check(Driver::PathMatches(text, text), kName, "a plain path does not match itself");
        if (!text.empty()) Check(Driver::PathMatches("**", text), kName, "\"**\" does not match a path");
        (void)driver.Find(text);
    }
}

}  // namespace vestara::fuzz
