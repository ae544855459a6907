// The local ad network's full-screen rewarded ad: runs the countdown and the card's animation on
// the steady clock (game time stands still during the ad), shows the close button once the
// countdown is over, and reports the end of the countdown and a close (early or not).
#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class UIText;

class LocalAdScreen : public Component {
public:
    static constexpr float kNotchGap = 10;  // design px between the notch and the top row

    double countdownSeconds = 5;
    Node* card = nullptr;
    UIText* countdown = nullptr;
    Button* closeBtn = nullptr;
    Button* skipBtn = nullptr;
    std::function<void()> onCountdownDone;
    std::function<void(bool early)> onClose;

    bool CountdownOver() const { return over_; }
    double Remaining() const;

    // Starts the countdown with the fields above set (and moves the top row below the notch).
    void Begin();
    void Update() override;

private:
    void Close(bool early);

    double startedAt_ = -1;
    bool over_ = false;
    bool closed_ = false;
    ScopedConnection close_, skip_, back_;
};

}  // namespace vestara
