/*
 * Binds the seven day slots and fills them from the configured rewards and the saved counters.
 * Shown runs Init, which asks DailyLoginController for the statuses and passes one reward and one
 * status to each visible DayElement. Claims travel the other way, from a DayElement through this
 * popup's onClaim. The closing_ flag tells a popup that is fading out from one that is really
 * open.
 */
#include "game/daily/PopupDailyLogin.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/daily/DailyLoginController.h"
#include "game/daily/DayElement.h"
#include "game/daily/SaleoffController.h"
#include "io/Prefs.h"

namespace vestara {

PopupDailyLogin* PopupDailyLogin::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupDailyLogin");
    std::vector<Node*> nodes;
    for (int i = 0; i < kDays; ++i) nodes.push_back(bind.Node("content/days/day" + std::to_string(i)));
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    std::vector<DayElement*> elements;
    for (int i = 0; i < kDays; ++i) {
        // The nodes are dereferenced only after bind.Ok() has vouched for all of them. The flag is
        // true for day6 alone.
        DayElement* day = DayElement::Attach(*nodes[static_cast<size_t>(i)], i == kDays - 1);
        if (!day) return nullptr;  // logged
        elements.push_back(day);
    }
    auto* self = popup.Get<PopupDailyLogin>() ? popup.Get<PopupDailyLogin>() : popup.Add<PopupDailyLogin>();
    self->days = elements;
    self->btnClose = close;
    for (DayElement* day : elements)
        day->onClaim = [self](const RewardDailyLogin& reward) {
            // onClaim is looked up at the moment of the claim, so it may be set or replaced after
            // Attach.
            if (self->onClaim) self->onClaim(reward);
        };
    close->onClick.Connect([self] { self->Close(); }).Release();
    ButtonBack::Attach(popup, *close);
    return self;
}

void PopupDailyLogin::Open() {
    // A popup still playing its close animation is active too, but it may be opened again.
    if (GetNode().ActiveSelf() && !closing_) return;
    closing_ = false;
    PopupAnimation::Show(GetNode());
}

void PopupDailyLogin::Close() {
    if (!GetNode().ActiveSelf() || closing_) return;
    closing_ = true;
    PopupAnimation::Close(GetNode(), [this, token = Token()] {
        // The animation can outlast this component, so the token is checked before the member is
        // touched.
        if (!token.expired()) closing_ = false;
    });
}

void PopupDailyLogin::Shown() { Init(); }

void PopupDailyLogin::Init() {
    Prefs* prefs = GetRuntime().prefs;
    const std::vector<RewardDailyLogin> rewards = DailyLoginController::Rewards();
    // Slots and rewards may differ in number: with 5 rewards, day5 and day6 are hidden, and
    // rewards past the last slot are left out.
    const size_t count = std::min(rewards.size(), days.size());
    const auto statuses = DailyLoginController::Statuses(prefs ? prefs->GetInt(DailyLoginController::kNumDayGetGiftKey, 0) : 0,
                                                         prefs ? prefs->GetInt(DailyLoginController::kNextDateRewardKey, 0) : 0,
                                                         SaleoffController::ServerNow(), count);
    for (size_t i = 0; i < days.size(); ++i) {
        DayElement* day = days[i];
        day->GetNode().SetActive(i < count);
        if (i < count) day->Init(rewards[i], statuses[i]);
    }
}

}  // namespace vestara
