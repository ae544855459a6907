#include "game/match/UIController.h"

namespace vestara {

bool UIController::Bind(Node&) { return true; }
void UIController::InitTypeItemScroll() {}
void UIController::AutoOnClickType() {}
void UIController::ShowPanel(Node&) {}
void UIController::ClosePanel(Node&) {}
void UIController::ShowComfirmBuyPopup(int, const Item&) {}
void UIController::CloseComfirmAdsBuyPopup() {}
void UIController::PreviewModel() {}
void UIController::HideListItem(bool) {}
void UIController::ShowTapList() {}
void UIController::ShowMakeUpTab() {}
void UIController::HideMakeUpTab() {}
void UIController::ShowBottomButton() {}
void UIController::ItemButtonMove(Node&, Node&) {}
void UIController::ShowShopPanel(const std::string&) {}
void UIController::AddGemOnClick() {}
void UIController::AddCashOnClick() {}
void UIController::CloseShopPanel() {}
void UIController::ShowFreeCash(int) {}
void UIController::PrepareForSubmit() {}
void UIController::NotFullDressedNotice() {}
void UIController::CancelSubmit() {}
void UIController::SubmitScene() {}
void UIController::CloseLoadingAds() {}
void UIController::ApplySafeArea() {}
void UIController::SetSubmitEnabled(bool) {}
void UIController::SetTypeButtonsInteractable(bool) {}
void UIController::ResetAllTypeButton() {}
void UIController::Created() { ClaimInstance(this); }
void UIController::Start() {}

}  // namespace vestara
