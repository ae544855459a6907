/*
 * Runs one ad from Begin to a single close report. Begin stamps the start time and connects the
 * buttons and the back key; Update then derives the time left from that stamp and swaps the skip
 * button for the close button at zero.
 */
#include "services/LocalAdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"

namespace vestara {

void LocalAdScreen::Begin() {
    startedAt_ = GetRuntime().GetClock().SteadySeconds();
    // The top row (the countdown, the skip button) sits below the notch.
    const Device& device = GetRuntime().GetDevice();
    for (Node* top : {countdown ? &countdown->GetNode() : nullptr, skipBtn ? &skipBtn->GetNode() : nullptr})
        if (top && top->IsUI()) top->Rect().anchoredPosition.y -= device.NotchOverlap(top->ScreenRect().y, kNotchGap);
    if (closeBtn) {
        closeBtn->GetNode().SetActive(false);
        close_ = closeBtn->onClick.Connect([this] { Close(false); });
    }
    // over_ is read at the click, so skipping counts as early only while the countdown still runs.
    if (skipBtn) skip_ = skipBtn->onClick.Connect([this] { Close(!over_); });
    back_ = GetRuntime().GetInput().AddBackHandler(this, [this] {
        Close(!over_);
        return true;
    });
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(countdownSeconds)));
}

double LocalAdScreen::Remaining() const {
    double elapsed = GetRuntime().GetClock().SteadySeconds() - startedAt_;
    return std::max(0.0, countdownSeconds - elapsed);
}

void LocalAdScreen::Update() {
    if (closed_) return;
    double now = GetRuntime().GetClock().SteadySeconds();
    if (card) {
        // A gentle pulse, so the card reads as a moving ad.
        float s = 1.f + 0.04f * static_cast<float>(std::sin((now - startedAt_) * 3.0));
        card->localScale = {s, s, 1};
    }
    double remaining = Remaining();
    // Rounded up: 4.2 seconds left reads "5" and 0.3 reads "1".
    if (countdown) countdown->text = over_ ? std::string() : std::to_string(static_cast<int>(std::ceil(remaining)));
    // over_ makes this block run once, so the reward callback cannot repeat on later frames.
    if (!over_ && remaining <= 1e-9) {
        over_ = true;
        if (countdown) countdown->GetNode().SetActive(false);
        if (skipBtn) skipBtn->GetNode().SetActive(false);
        if (closeBtn) closeBtn->GetNode().SetActive(true);
        if (onCountdownDone) onCountdownDone();
    }
}

// Several inputs can end up here; closed_ lets only the first one report, and it also stops
// Update.
void LocalAdScreen::Close(bool early) {
    if (closed_) return;
    closed_ = true;
    if (onClose) onClose(early);
}

}  // namespace vestara
