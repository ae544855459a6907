// A balance bar (cash or gems) with its add button: the number follows the profile's balance of
// its currency, less the value of reward coins still flying to it, so a reward credited at its
// claim shows on the bar when its coin lands. The add button runs the screen's way to get more.
// Screens attach one to each bar node; the reward fly looks up the bar of the current screen.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/shell/Currency.h"

namespace vestara {

class Button;
class Node;
class ParticleEffect;
class Runtime;
class UIText;

class CurrencyBar : public Component {
public:
    Currency currency = Currency::Soft;
    UIText* text = nullptr;
    Node* icon = nullptr;                 // where reward coins land
    ParticleEffect* arrival = nullptr;    // played when a coin lands (optional)
    Button* addButton = nullptr;          // optional

    // Binds the bar: its "icon", the first text below it, an optional "arrival" particle effect
    // and the first button below it (the add button), which runs onAdd. Null (logged) without a
    // text or icon.
    static CurrencyBar* Attach(Node& bar, Currency currency, std::function<void()> onAdd = {});

    // Shows the balance less the coins in flight to this currency.
    void Refresh();
    // A coin of this bar's currency has landed: the arrival effect and a small bounce.
    void CoinLanded();

    // The bar that coins of this currency fly to now: the shown bar latest in drawing order, or
    // null when no screen shows one.
    static CurrencyBar* Target(Runtime& runtime, Currency currency);

    void Created() override;
    void Shown() override;
    void Destroyed() override;

private:
    std::function<void()> onAdd_;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
