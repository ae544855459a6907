/*
 * Keeps the home screen's sale button in step with the sale by asking for its state again and
 * again, not by being told of changes. Attach binds the parts and connects the tap, then Start and
 * the timed Update both go through Init, which repaints everything from one fresh reading.
 */
#include "game/daily/ButtonSaleoff.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "game/config/FirebaseController.h"
#include "game/daily/SaleoffController.h"

namespace vestara {

ButtonSaleoff* ButtonSaleoff::Attach(Node& home, std::function<void()> onClick) {
    PrefabBinder bind(home, "ButtonSaleoff");
    Node* node = bind.Node("panelSafe/btnFlashSale");
    auto* tap = bind.Get<Button>("panelSafe/btnFlashSale");
    Node* chip = bind.Node("panelSafe/btnFlashSale/txtSaleTime");
    auto* time = bind.Get<UIText>("panelSafe/btnFlashSale/txtSaleTime/txt");
    auto* label = bind.Get<UIText>("panelSafe/btnFlashSale/label/txt");
    if (!bind.Ok()) return nullptr;  // logged
    // An existing component is reused, so attaching again does not add a second one.
    auto* self = home.Get<ButtonSaleoff>() ? home.Get<ButtonSaleoff>() : home.Add<ButtonSaleoff>();
    self->button = node;
    self->saleTime = chip;
    self->txtSaleTime = time;
    self->txtLabel = label;
    tap->onClick
        .Connect([token = self->Token(), onClick = std::move(onClick)] {
            // The token is checked at each tap, so a tap that comes after the component is gone
            // does nothing.
            if (!token.expired() && onClick) onClick();
        })
        .Release();
    return self;
}

void ButtonSaleoff::Created() { ClaimInstance(this); }

void ButtonSaleoff::Start() {
    if (txtLabel) txtLabel->SetText(kFlashSaleText);
    Init();
}

void ButtonSaleoff::Init() {
    const DataSaleoff data = SaleoffController::GetDataSaleoff(GetRuntime());
    const bool shown = data.status == SaleoffController::kRunning || data.status == SaleoffController::kOpen;
    // Init runs several times a second, so the node is touched only when its visibility changes.
    if (button && button->ActiveSelf() != shown) button->SetActive(shown);
    isRun = data.status == SaleoffController::kRunning;
    curTime = isRun ? data.remainTime : 0;
    if (saleTime && saleTime->ActiveSelf() != shown) saleTime->SetActive(shown);
    const FirebaseController* remote = FirebaseController::instance;
    const std::string percent = remote && remote->saleOff ? SaleoffController::PercentText(remote->saleOff->discount_ratio) + " OFF" : "";
    // While running, 1745 seconds left read "00:29:05"; otherwise the chip holds the percentage,
    // or nothing without sale settings.
    if (txtSaleTime) txtSaleTime->SetText(isRun ? SaleoffController::Clock(curTime) : percent);
}

void ButtonSaleoff::Update() {
    sinceRefresh_ += GetRuntime().GetClock().DeltaTime();
    if (sinceRefresh_ < kRefreshSeconds) return;
    // Starting from zero drops any surplus, so one long frame gives one refresh, not several.
    sinceRefresh_ = 0;
    Init();
}

}  // namespace vestara
