// A small hint bubble: Init grows it in with an overshoot; the first touch anywhere afterwards
// shrinks it away and hides it.
#pragma once

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class ToolTips : public Component {
public:
    static constexpr float kSeconds = 0.25f;
    float scale = 1;

    // Shows the hint (ignored while it is closing).
    void Init();
    bool Closing() const { return closing_; }

    void Shown() override;
    void Hidden() override;
    void Destroyed() override;

private:
    void Close();
    bool closing_ = false;
    bool armed_ = false;  // a touch after Init closes it
    ScopedConnection touch_;
};

}  // namespace vestara
