/*
 * Wires the daily features into the home screen in one pass. Attach looks up the nodes, lets each
 * feature bind its own part, then hands two nodes to the menu controllers and finally switches on
 * the mission and spin buttons. The spin button's tap is handled here, while the other features
 * connect their own.
 */
#include "game/daily/DailyFeatures.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/common/SoundController.h"
#include "game/daily/ButtonSaleoff.h"
#include "game/daily/DailyLoginController.h"
#include "game/daily/DailyMissionController.h"
#include "game/daily/PopupDailyGift.h"
#include "game/daily/PopupDailySpin.h"
#include "game/daily/PopupSaleoff.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/UIMenuController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/tutorial/FeatureTUT.h"
#include "io/Prefs.h"

namespace vestara {

bool DailyFeatures::Attach(Node& home) {
    PrefabBinder bind(home, "DailyFeatures");
    Node* missionPanelNode = bind.Node("dailyMissionPanel");
    Node* missionButton = bind.Node("panelSafe/btnMission");
    Node* spinNode = bind.Node("popupDailySpin");
    Node* spinButton = bind.Node("panelSafe/btnSpin");
    auto* spinTap = bind.Get<Button>("panelSafe/btnSpin");
    Node* giftNode = bind.Node("popupDailyGift");
    Node* saleNode = bind.Node("popupSaleoff");
    // Checked after all the lookups and before any feature is attached, so a missing node here
    // leaves the home screen without new components.
    if (!bind.Ok()) return false;  // logged
    DailyMissionController* missions = DailyMissionController::Attach(*missionPanelNode);
    PopupDailySpin* spin = PopupDailySpin::Attach(*spinNode);
    PopupDailyGift* gift = PopupDailyGift::Attach(*giftNode);
    PopupSaleoff* sale = PopupSaleoff::Attach(*saleNode);
    // The checks stop at the first failure: the login calendar is attached only when the four
    // panels are bound, and the sale button comes last because its tap needs the sale popup.
    if (!missions || !spin || !gift || !sale || !DailyLoginController::Attach(home) ||
        !ButtonSaleoff::Attach(home, [sale] { sale->Open(); }))
        return false;  // logged

    // Both menu controllers are optional; a home node without them still gets its daily features.
    if (MainMenuController* menu = home.Get<MainMenuController>()) menu->dailyMissionPanel = missionPanelNode;
    if (UIMenuController* ui = home.Get<UIMenuController>()) ui->popupDailyGift = giftNode;
    missionButton->SetActive(true);
    spinButton->SetActive(true);
    spinTap->onClick
        .Connect([spin, &home] {
            Runtime& runtime = home.GetRuntime();
            SoundController::PlaySFX(runtime, "sfx_tap");
            // The unlock flag is read at each tap, so unlocking the wheel takes effect without
            // attaching again. Missing preferences count as locked.
            if (!runtime.prefs || !PlayerPrefsX::GetBool(*runtime.prefs, MainMenuController::kUnlockDailySpinKey, false)) {
                Log::Info("menu", "the prize wheel is locked");
                return;
            }
            if (FeatureTUT* hints = FeatureTUT::instance) hints->OnOpenSpin();
            spin->Open();
        })
        .Release();
    return true;
}

}  // namespace vestara
