/*
 * Cycles the dots of a loading text by accumulating frame time, starting over from no dots each
 * time the node is shown.
 */
#include "game/common/LoadingText.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"

namespace vestara {

// Steps wrap at four, so 6 gives two dots; steps must not be negative.
std::string LoadingText::TextAt(int steps) { return std::string(kBase) + std::string(static_cast<size_t>(steps % 4), '.'); }

void LoadingText::Shown() {
    if (!text) text = GetNode().Get<UIText>();
    elapsed_ = 0;
    steps_ = 0;
    if (text) text->SetText(TextAt(0));
}

void LoadingText::Update() {
    if (!text) return;
    elapsed_ += GetRuntime().GetClock().DeltaTime();
    bool changed = false;
    // A long frame can take several steps: 1.2 seconds advances two and carries 0.2 over.
    while (elapsed_ >= kStepSeconds) {
        elapsed_ -= kStepSeconds;
        steps_ = (steps_ + 1) % 4;
        changed = true;
    }
    if (changed) text->SetText(TextAt(steps_));
}

}  // namespace vestara
