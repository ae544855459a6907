#include "game/match/HireTimeLeft.h"

#include <cstdio>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "game/match/GameController.h"
#include "game/match/ItemScrollView.h"

namespace vestara {

void HireTimeLeft::Created() {
    if (!text) text = GetNode().Get<UIText>();
}

void HireTimeLeft::InitCounting(int64_t expiredTime) {
    expiry_ = expiredTime;
    counting_ = true;
    SetEnabled(true);
    // Shown at once; an expiry already passed ends the hire at the next frame, never while the
    // list is binding this cell.
    int64_t remaining = expiry_ - GetRuntime().GetClock().LocalReadAsUtc();
    if (text) text->text = Format(remaining);
}

void HireTimeLeft::Stop() { counting_ = false; }

std::string HireTimeLeft::Format(int64_t remainingSeconds) {
    if (remainingSeconds < 0) remainingSeconds = 0;
    int64_t hours = (remainingSeconds / 3600) % 24;
    int64_t minutes = (remainingSeconds / 60) % 60;
    char out[8];
    std::snprintf(out, sizeof out, "%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes));
    return out;
}

void HireTimeLeft::Update() {
    if (!counting_) return;
    int64_t remaining = expiry_ - GetRuntime().GetClock().LocalReadAsUtc();
    if (remaining > 0) {
        if (text) {
            std::string shown = Format(remaining);
            if (text->text != shown) text->text = std::move(shown);
        }
        return;
    }
    // Time is up: the hire ends, the list shows the item's price again.
    Stop();
    SetEnabled(false);
    if (GameController* game = GameController::instance) game->SetPriceHireItem();
    // The list showing this cell shows the price again (a make-up cell's list as well as the
    // clothes list).
    ItemListView* own = GetNode().GetInParent<ItemListView>();
    if (ItemScrollView* clothes = ItemScrollView::instance) clothes->RetrieveDataAndUpdate();
    if (own && own != ItemScrollView::instance) own->RetrieveDataAndUpdate();
}

}  // namespace vestara
