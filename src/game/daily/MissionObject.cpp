/*
 * Shows one mission row and pays its reward. LoadData copies the mission, reads its progress and
 * claim mark from the store and puts the row in one of three states: in progress, claimable or
 * claimed. Claim moves a claimable row to claimed through RewardPayout, then tells the panel
 * through onClaimed. The mission type doubles as the store key of the progress count, and with the
 * claim suffix as the key of the claim mark.
 */
#include "game/daily/MissionObject.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/ProgressBar.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/daily/SaleoffController.h"
#include "game/menu/MainMenuController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

}  // namespace

MissionObject* MissionObject::Attach(Node& row) {
    PrefabBinder bind(row, "MissionObject");
    auto* title = bind.Get<UIText>("txtTitle");
    auto* reward = bind.Get<UIText>("reward/txtReward");
    Node* cash = bind.Node("reward/iconCash");
    Node* gem = bind.Node("reward/iconGem");
    auto* progress = bind.Get<ProgressBar>("bar");
    auto* progressText = bind.Get<UIText>("bar/txtProgress");
    Node* complete = bind.Node("completeIcon");
    auto* claim = bind.Get<Button>("btnClaim");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = row.Get<MissionObject>() ? row.Get<MissionObject>() : row.Add<MissionObject>();
    self->txtTitle = title;
    self->txtReward = reward;
    self->iconCash = cash;
    self->iconGem = gem;
    self->bar = progress;
    self->txtProgress = progressText;
    self->completeIcon = complete;
    self->btnClaim = claim;
    claim->onClick.Connect([self] { self->Claim(); }).Release();
    return self;
}

void MissionObject::LoadData(const Mission& m) {
    mission = m;
    Prefs* prefs = GetRuntime().prefs;
    if (txtTitle) txtTitle->SetText(m.title);
    if (txtReward) txtReward->SetText(std::to_string(m.rewardValue));
    Show(iconCash, m.rewardType == "SOFT");
    Show(iconGem, m.rewardType == "HARD");
    requireProgress = m.require;
    currentProgress = prefs ? prefs->GetInt(m.missionType, 0) : 0;
    // The streak target is kept in the store apart from the mission, so loading the row writes it
    // again to match the requirement shown.
    if (m.missionType == PrefKeys::kWinXxxMatchesInARow && prefs) prefs->SetInt(PrefKeys::kWinMatchRowValue, m.require);
    // Progress equal to the target counts as complete: 2 of 3 shows the bar at about 0.67, while 3
    // of 3 goes on to the claim states below.
    if (currentProgress < requireProgress) {
        isClaim = false;
        Show(&bar->GetNode(), true);
        bar->SetValue(requireProgress > 0 ? static_cast<float>(currentProgress) / static_cast<float>(requireProgress) : 1.f);
        if (txtProgress) txtProgress->SetText(std::to_string(currentProgress) + "/" + std::to_string(requireProgress));
        Show(completeIcon, false);
        Show(&btnClaim->GetNode(), false);
        return;
    }
    isClaim = prefs && PlayerPrefsX::GetBool(*prefs, m.missionType + MainMenuController::kClaimSuffix);
    Show(&bar->GetNode(), false);
    Show(completeIcon, isClaim);
    Show(&btnClaim->GetNode(), !isClaim);
    btnClaim->interactable = !isClaim;
}

void MissionObject::Claim() {
    if (isClaim || !btnClaim->interactable) return;
    // The day's rewards depend on server time, so a claim without it stops before the button is
    // switched off and can be tried again.
    if (!SaleoffController::ServerNow()) {
        Log::Warn("MissionObject", "a mission was claimed without the server time; nothing is paid");
        return;
    }
    btnClaim->interactable = false;
    const std::string claimKey = mission.missionType + MainMenuController::kClaimSuffix;
    // A negative reward value counts as 0, so a bad record can't take currency away. The claim
    // mark is handed over as part of the payment, so that paying and marking succeed or fail
    // together.
    const RewardPayment payment{mission.rewardType == "SOFT" ? Currency::Soft : Currency::Hard, std::max(mission.rewardValue, 0),
                                "daily_mission", [claimKey](Prefs& p) { PlayerPrefsX::SetBool(p, claimKey, true); },
                                txtReward ? &txtReward->GetNode() : nullptr};
    if (!RewardPayout::Pay(payment, nullptr)) {
        Log::Error("MissionObject", "the mission's reward could not be paid");
        // The claim failed, so isClaim is still false and the button works again.
        btnClaim->interactable = true;
        return;
    }
    SoundController::PlaySFX(GetRuntime(), "claim_gem");
    isClaim = true;
    Show(&btnClaim->GetNode(), false);
    Show(completeIcon, true);
    // Called last, because the panel counts the rows whose isClaim is true and would miss this one
    // if told earlier.
    if (onClaimed) onClaimed(*this);
}

}  // namespace vestara
