// The one open and close animation of every popup of the game. A popup is a dimmed backdrop "bg"
// and a "content" panel: opening fades the backdrop in over 0.4 s and grows the content from
// nothing with an overshoot; closing shrinks the content and fades the backdrop over 0.2 s, then
// hides the popup. A popup without either part scales as a whole.
#pragma once

#include <functional>
#include <string>

#include "engine/Tweens.h"

namespace vestara {

class Node;

class PopupAnimation {
public:
    static constexpr float kOpenSeconds = 0.4f;
    static constexpr float kCloseSeconds = 0.2f;
    static constexpr const char* kOpenSound = "open_popup";
    static constexpr const char* kCloseSound = "close_popup";

    // Plays the sound and shows the popup; the handle ends with the content's growth.
    static TweenHandle Show(Node& panel, const std::string& sound = kOpenSound);
    // Plays the close sound and closes the popup; onHidden runs once it is hidden. A popup that is
    // already hidden is left alone (no sound, onHidden does not run) and the handle is empty.
    static TweenHandle Close(Node& panel, std::function<void()> onHidden = {});
    // A part of a popup appearing (a button, a hint): shown from nothing, grown to scale with an
    // overshoot.
    static TweenHandle Grow(Node& node, float seconds, float scale = 1);
};

}  // namespace vestara
