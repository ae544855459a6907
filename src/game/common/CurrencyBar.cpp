/*
 * Shows a balance less the coins still in flight, and picks the bar those coins fly to. Attach
 * finds the parts of the bar and connects Refresh to two sources, the profile's display signal and
 * ParabolaController::pendingChanged, so either one recomputes the number from scratch. Live bars
 * register themselves in a shared list on creation, which Target searches, and leave it on
 * destruction.
 */
#include "game/common/CurrencyBar.h"

#include <algorithm>
#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/ParabolaController.h"
#include "game/shell/GameManager.h"

namespace vestara {

namespace {

constexpr const char* kTag = "CurrencyBar";
constexpr float kBounceScale = 1.25f, kBounceSeconds = 0.12f;

// Every live bar, for the reward fly's look-up.
std::vector<CurrencyBar*>& Bars() {
    static std::vector<CurrencyBar*> bars;
    return bars;
}

// Searches depth first and leaves out node itself: a child is tested before its own descendants,
// and its whole subtree before the next sibling.
template <class T>
T* FirstBelow(Node& node) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node* child = node.Child(i);
        if (T* found = child->Get<T>()) return found;
        if (T* deeper = FirstBelow<T>(*child)) return deeper;
    }
    return nullptr;
}

int32_t Balance(Currency currency) {
    const GameManager* profile = GameManager::instance;
    if (!profile) return 0;
    return currency == Currency::Soft ? profile->softCurrency : profile->hardCurrency;
}

}  // namespace

CurrencyBar* CurrencyBar::Attach(Node& bar, Currency currency, std::function<void()> onAdd) {
    UIText* text = FirstBelow<UIText>(bar);
    Node* icon = bar.Find("icon");
    if (!text || !icon) {
        Log::Error(kTag, "'", bar.Path(), "' lacks its ", text ? "icon" : "number", "; it is not a currency bar");
        return nullptr;
    }
    auto* self = bar.Get<CurrencyBar>() ? bar.Get<CurrencyBar>() : bar.Add<CurrencyBar>();
    self->currency = currency;
    self->text = text;
    self->icon = icon;
    Node* arrivalNode = bar.Find("arrival");
    self->arrival = arrivalNode ? arrivalNode->Get<ParticleEffect>() : nullptr;
    self->addButton = FirstBelow<Button>(bar);
    self->onAdd_ = std::move(onAdd);
    // A second Attach reuses the component, so the old connections go first; otherwise one click
    // would run onAdd_ twice.
    self->connections_.clear();
    if (self->addButton)
        self->connections_.push_back(self->addButton->onClick.Connect([self] {
            if (self->onAdd_) self->onAdd_();
        }));
    if (GameManager* profile = GameManager::instance) {
        Signal<int32_t>& displays = currency == Currency::Soft ? profile->softCurrencyDisplays : profile->hardCurrencyDisplays;
        // The number sent with the signal is ignored, because Refresh must also subtract the coins
        // in flight.
        self->connections_.push_back(displays.Connect([self](int32_t) { self->Refresh(); }));
    }
    self->connections_.push_back(ParabolaController::pendingChanged.Connect([self](Currency c) {
        if (c == self->currency) self->Refresh();
    }));
    self->Refresh();
    return self;
}

void CurrencyBar::Refresh() {
    if (!text) return;
    // With a balance of 500 and coins worth 120 in flight the bar shows 380, then 500 once they
    // have landed.
    int64_t shown = static_cast<int64_t>(Balance(currency)) - ParabolaController::Pending(currency);
    text->text = std::to_string(shown);
}

void CurrencyBar::CoinLanded() {
    if (arrival) arrival->Play();
    if (!icon) return;
    // A coin may land while the icon still bounces from the last one; ending that tween and
    // resetting the scale starts each bounce from 1.
    GetRuntime().GetTweens().Kill(icon, false);
    icon->localScale = {1, 1, 1};
    Node* target = icon;
    // The icon can be destroyed during the first half of the bounce, so its token is checked
    // before the pointer is used.
    ScaleTo(icon, kBounceScale, kBounceSeconds).OnComplete([target, token = icon->Token()] {
        if (!token.expired()) ScaleTo(target, 1, kBounceSeconds);
    });
}

CurrencyBar* CurrencyBar::Target(Runtime& runtime, Currency currency) {
    runtime.CurrentDrawList();  // brings the hierarchy order up to date
    CurrencyBar* best = nullptr;
    for (CurrencyBar* bar : Bars()) {
        if (&bar->GetRuntime() != &runtime || bar->currency != currency || !bar->IsShown() || !bar->icon) continue;
        if (!best || bar->GetNode().hierarchyOrder > best->GetNode().hierarchyOrder) best = bar;
    }
    return best;
}

void CurrencyBar::Created() { Bars().push_back(this); }

void CurrencyBar::Shown() { Refresh(); }

void CurrencyBar::Destroyed() {
    connections_.clear();
    auto& bars = Bars();
    // The list holds plain pointers, so a bar left in it after destruction would be dereferenced
    // by Target.
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

}  // namespace vestara
