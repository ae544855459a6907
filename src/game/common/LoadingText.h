// A "Loading" text whose dots count up: "Loading", "Loading.", "Loading..", "Loading...", one step
// every half second, round and round.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vestara {

class UIText;

class LoadingText : public Component {
public:
    static constexpr float kStepSeconds = 0.5f;
    static constexpr const char* kBase = "Loading";

    UIText* text = nullptr;  // the node's own text when left unset

    // The text shown after `steps` steps.
    static std::string TextAt(int steps);

    void Shown() override;
    void Update() override;

private:
    float elapsed_ = 0;
    int steps_ = 0;
};

}  // namespace vestara
