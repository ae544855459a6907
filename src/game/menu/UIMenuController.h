// The home screen's panels: which top-level screen shows (stateMenu), the one popup animation of
// the menu, the shop with the place it was opened from, the balance bars and their add buttons,
// the ad loading panel, the feedback entry, the safe area of every panel that avoids the notch,
// and the back key, which offers to quit the game while the home screen itself is showing.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/shop/PlacementOpenShop.h"

namespace vestara {

class Node;
class ShopController;

// The top-level screen of the main menu.
enum class STATE_MENU : int32_t { None = 0, Menu = 1, Shop = 2, Roadmap = 3, Event = 4, ListEvent = 5 };

class UIMenuController : public Behaviour, public Singleton<UIMenuController> {
public:
    static constexpr const char* kFindSound = "open_popup_find";

    STATE_MENU stateMenu = STATE_MENU::Menu;

    // Parts of the home screen (bound by Attach). The ad loading panel is built into the scene by
    // the ad controller when an ad opens; the daily gift popup arrives with the daily gift.
    Node* loadingAdPanel = nullptr;
    Node* findCompetitorPanel = nullptr;
    Node* popupDailyGift = nullptr;
    Node* popupExitGame = nullptr;
    Node* shopPanel = nullptr;
    ShopController* shopController = nullptr;
    Node* softCurrencyBar = nullptr;
    Node* hardCurrencyBar = nullptr;
    // The panel kept clear of the notch and the home bar.
    Node* panelSafe = nullptr;

    // Binds the home screen below root (the shop, the balance bars and their add buttons, the
    // shop button, the search panel, the exit popup and the feedback button) and gives every
    // stretched panel that must avoid the notch its layout; null (logged) when a part is missing.
    static UIMenuController* Attach(Node& root);

    // The menu's popup animation: the backdrop fades in and the content grows with an overshoot;
    // the opponent search opens with its own sound. ClosePanel shrinks it away and hides it.
    void ShowPanel(Node& panel);
    void ClosePanel(Node& panel, std::function<void()> onHidden = {});

    // The shop, told where it was opened from.
    void ShowShopPanel(PlacementOpenShop placement);
    void CloseShopPanel();
    void AddGemOnClick();
    void AddCashOnClick();
    void ShopBottomButtonOnClick();

    // The ad is over: its loading panel goes and the music comes back.
    void CloseLoadingAds();
    // The feedback form (customer care).
    void ClickFeedback();

    // Every PanelAdjustLayout of the screen (hidden ones too) takes the safe area again; the home
    // screen's own panel is also raised above the home bar.
    void ApplySafeArea();

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    bool OnBack();
    bool MissionPanelOpen() const;

    ScopedConnection backHandler_;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
