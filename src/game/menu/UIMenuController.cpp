/*
 * Runs the home screen: binds its parts, opens and closes its panels and decides what the back key
 * does. Taps on the shop button and on both balance bars meet in ShowShopPanel, which sets
 * stateMenu to Shop; CloseShopPanel and the shop's closed signal set it back to Menu. OnBack reads
 * stateMenu, so code that changes the screen must keep it right or the offer to quit appears in
 * the wrong place. Attach binds and wires the parts, and Start then registers the back key.
 */
#include "game/menu/UIMenuController.h"

#include <vector>

#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/ads/LoadingAdPanel.h"
#include "game/common/ButtonBack.h"
#include "game/common/CurrencyBar.h"
#include "game/common/PanelAdjustLayout.h"
#include "game/common/PopupAnimation.h"
#include "game/menu/MainMenuController.h"
#include "game/shop/ShopController.h"
#include "game/social/CustomerCareBridge.h"

namespace vestara {

namespace {

constexpr const char* kTag = "menu";

// A null button is skipped. The connection goes into the caller's list, which decides how long the
// tap stays wired.
void Wire(Button* button, std::vector<ScopedConnection>& connections, std::function<void()> action) {
    if (button) connections.push_back(button->onClick.Connect(std::move(action)));
}

}  // namespace

UIMenuController* UIMenuController::Attach(Node& root) {
    PrefabBinder bind(root, "UIMenuController");
    Node* safe = bind.Node("panelSafe");
    Node* soft = bind.Node("panelSafe/topBar/softCurrencyBar");
    Node* hard = bind.Node("panelSafe/topBar/hardCurrencyBar");
    auto* shopButton = bind.Get<Button>("panelSafe/bottomBar/btnShop");
    auto* feedback = bind.Get<Button>("panelSafe/btnFeedback");
    Node* shop = bind.Node("shopPanel");
    Node* search = bind.Node("findCompetitorPanel");
    Node* exitGame = bind.Node("popupExitGame");
    // Checked after all lookups and before anything is added, so a missing part leaves the root
    // without a new controller; the shop is attached next for the same reason.
    if (!bind.Ok()) return nullptr;  // logged
    ShopController* shopController = ShopController::Attach(*shop);
    if (!shopController) return nullptr;  // logged

    auto* self = root.Get<UIMenuController>() ? root.Get<UIMenuController>() : root.Add<UIMenuController>();
    self->panelSafe = safe;
    self->softCurrencyBar = soft;
    self->hardCurrencyBar = hard;
    self->shopPanel = shop;
    self->shopController = shopController;
    self->findCompetitorPanel = search;
    self->popupExitGame = exitGame;
    if (!CurrencyBar::Attach(*soft, Currency::Soft, [self] { self->AddCashOnClick(); }) ||
        !CurrencyBar::Attach(*hard, Currency::Hard, [self] { self->AddGemOnClick(); }))
        return nullptr;  // logged
    Wire(shopButton, self->connections_, [self] { self->ShopBottomButtonOnClick(); });
    Wire(feedback, self->connections_, [self] { self->ClickFeedback(); });
    // The shop closed by its own button or the back key: the home screen shows again.
    self->connections_.push_back(shopController->closed.Connect([self] {
        // Only Shop falls back to Menu: a closed signal that arrives while another screen is
        // recorded must not overwrite it.
        if (self->stateMenu == STATE_MENU::Shop) self->stateMenu = STATE_MENU::Menu;
    }));
    // Added before ApplySafeArea, which looks this layout up to set its offset and does not create
    // it.
    if (!safe->Get<PanelAdjustLayout>()) safe->Add<PanelAdjustLayout>();
    self->ApplySafeArea();
    return self;
}

void UIMenuController::Created() { ClaimInstance(this); }

void UIMenuController::Start() {
    stateMenu = STATE_MENU::Menu;
    // Attach has applied it once already; this pass also reaches layouts added below the root
    // since then.
    ApplySafeArea();
    backHandler_ = GetRuntime().GetInput().AddBackHandler(this, [this] { return OnBack(); });
}

void UIMenuController::Destroyed() {
    // The back handler and the wired taps call into this object, so both are cut before it goes.
    backHandler_.Disconnect();
    connections_.clear();
}

// ---- Panels.

void UIMenuController::ShowPanel(Node& panel) {
    // The search panel is recognised by its address. stateMenu is left alone, so a popup shown
    // this way still counts as the home screen.
    PopupAnimation::Show(panel, &panel == findCompetitorPanel ? kFindSound : PopupAnimation::kOpenSound);
}

void UIMenuController::ClosePanel(Node& panel, std::function<void()> onHidden) {
    PopupAnimation::Close(panel, std::move(onHidden));
}

bool UIMenuController::MissionPanelOpen() const {
    const MainMenuController* menu = MainMenuController::instance;
    // Asks for the whole hierarchy, so a mission panel under a hidden parent counts as closed, as
    // does a missing menu or panel.
    return menu && menu->dailyMissionPanel && menu->dailyMissionPanel->ActiveInHierarchy();
}

// ---- Shop.

void UIMenuController::ShowShopPanel(PlacementOpenShop placement) {
    if (!shopController) {
        Log::Warn(kTag, "the home screen has no shop (source ", static_cast<int>(placement), ")");
        return;
    }
    // Over the mission panel the bars go back to their place: the shop shows its own.
    if (MissionPanelOpen())
        if (MainMenuController* menu = MainMenuController::instance) menu->OnOffCanvasGemsBar(false);
    // The source is set before Open, so the shop already knows where it was opened from when it
    // appears.
    shopController->SetActionSource(placement);
    shopController->Open();  // its opening sound and animation
    stateMenu = STATE_MENU::Shop;
}

void UIMenuController::CloseShopPanel() {
    // Undoes what ShowShopPanel did to the bars, provided the mission panel is still showing
    // beneath.
    if (MissionPanelOpen())
        if (MainMenuController* menu = MainMenuController::instance) menu->OnOffCanvasGemsBar(true);
    if (shopController) shopController->Close();  // its closing sound and animation
    // Set here as well as by the closed signal; whichever comes first, the result is Menu, even on
    // a home screen without a shop.
    stateMenu = STATE_MENU::Menu;
}

void UIMenuController::AddGemOnClick() { ShowShopPanel(PlacementOpenShop::AddGemHome); }
void UIMenuController::AddCashOnClick() { ShowShopPanel(PlacementOpenShop::AddCashHome); }
void UIMenuController::ShopBottomButtonOnClick() { ShowShopPanel(PlacementOpenShop::ShopHome); }

// ---- Ads, feedback.

void UIMenuController::CloseLoadingAds() {
    // The ad controller builds its panel into the scene, beside the home screen.
    Node* scene = GetNode().Parent() ? GetNode().Parent() : &GetNode();
    std::vector<LoadingAdPanel*> panels;
    scene->GetInChildren(panels);
    for (LoadingAdPanel* panel : panels) panel->ClosePanel();
    // The stored node is only a fallback: if the search found even one panel, it is not touched.
    if (panels.empty() && loadingAdPanel) loadingAdPanel->SetActive(false);
    // Runs whether or not a panel was found, so the music does not stay quiet after an ad.
    GetRuntime().GetAudio().SetMusicVolume(1);
}

void UIMenuController::ClickFeedback() {
    if (CustomerCareBridge* care = CustomerCareBridge::instance)
        care->OpenFeedBack();
    else
        Log::Warn(kTag, "feedback asked for; there is no customer care in this run");
}

// ---- Safe area and back key.

void UIMenuController::ApplySafeArea() {
    // The offset is the bar's height made negative: a bar of 20 units gives -20, and no bar gives
    // 0. It is written before the loop below, so Apply runs with the new value.
    const Device& device = GetRuntime().GetDevice();
    // The home bar below the safe area, in design units, keeps the bottom row clear of it.
    if (panelSafe)
        if (auto* layout = panelSafe->Get<PanelAdjustLayout>()) layout->offset = -device.HomeBarHeight();
    std::vector<PanelAdjustLayout*> panels;
    GetNode().GetInChildren(panels);
    for (PanelAdjustLayout* p : panels) p->Apply();
    if (CustomerCareBridge* care = CustomerCareBridge::instance) care->ApplySafeArea();
}

// Returns true when the key is used up here and false to leave it to others. With the shop open,
// stateMenu is Shop, so the answer is false and the exit popup stays untouched.
bool UIMenuController::OnBack() {
    // Popups with their own back handling close themselves; elsewhere than home the key is not ours.
    if (ButtonBack::AnyShown(GetRuntime()) || stateMenu != STATE_MENU::Menu) return false;
    if (!popupExitGame) return false;
    // An exit popup that is already active is not shown again, but the key is still used up.
    if (!popupExitGame->ActiveSelf()) ShowPanel(*popupExitGame);
    return true;
}

}  // namespace vestara
