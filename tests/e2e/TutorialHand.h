// Plays the first match's tutorial steps through the real game as a new player would: at each
// step, waits for the hand, finds the control whose centre is under it (a cell of either list, a
// category button, the make-up, back or submit button) and taps it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"

namespace vestara::testing {

inline std::vector<std::string> FoundPaths(DriverProcess& game, const std::string& pattern) {
    nlohmann::json found = game.Ask("find " + pattern);
    return found["ok"] == true ? found["paths"].get<std::vector<std::string>>() : std::vector<std::string>{};
}

// The shown node among the paths whose centre is where the hand points, or "".
inline std::string UnderHand(DriverProcess& game, const nlohmann::json& hand, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        nlohmann::json node = game.Ask("node " + path);
        if (node["ok"] != true || node["shown"] != true) continue;
        if (std::abs(node["x"].get<double>() - hand["x"].get<double>()) < 1 &&
            std::abs(node["y"].get<double>() - hand["y"].get<double>()) < 1)
            return path;
    }
    return "";
}

// The eleven steps that end on the submit button; the paths tapped, in order (fewer when a step
// failed, with its failure recorded).
inline std::vector<std::string> FollowTutorialHand(DriverProcess& game, const std::string& screen) {
    const std::string clothes = screen + "panelSafe/listItemTab/";
    const std::string makeup = screen + "panelSafe/makeupTab/";
    const std::vector<std::string> buttons = {screen + "panelSafe/btnMakeup", makeup + "btnBackMakeup",
                                              screen + "panelSafe/btnSubmit"};
    std::vector<std::string> tapped;
    for (int step = 1; step <= 11; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        nlohmann::json shown = game.Ask("until handTUT 10");
        EXPECT_EQ(shown["ok"], true) << shown.dump();
        if (shown["ok"] != true) return tapped;
        game.Ask("step 0.3");
        const nlohmann::json hand = game.Ask("node handTUT");
        std::vector<std::string> candidates = buttons;
        for (const std::string& pattern : {clothes + "list/cell*", makeup + "list/cell*",
                                           clothes + "clothesTypeRow/content/type*", makeup + "makeupTypeRow/content/type*"})
            for (const std::string& path : FoundPaths(game, pattern)) candidates.push_back(path);
        const std::string target = UnderHand(game, hand, candidates);
        EXPECT_FALSE(target.empty()) << "the hand at (" << hand["x"] << ", " << hand["y"] << ") points at nothing tappable";
        if (target.empty()) return tapped;
        nlohmann::json tap = game.Ask("tap " + target);
        EXPECT_EQ(tap["ok"], true) << tap.dump();
        tapped.push_back(target);
        game.Ask("step 0.2");
        EXPECT_EQ(game.Ask("node handTUT")["shown"], false) << "the hand goes with its step";
    }
    return tapped;
}

}  // namespace vestara::testing
