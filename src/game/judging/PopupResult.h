// The match result popup: winner and loser with their scores, names and avatars, the trophy gain
// and the match reward counting up; the reward may be multiplied once by the factor a swinging
// arrow picks, for a free use or a rewarded ad; closing pays the reward (one store transaction,
// one coin to the balance bar), then leads to the gift box or back to the screen's buttons.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Node;

class PopupResult : public Behaviour, public Singleton<PopupResult> {
public:
    // Binds the popup's nodes; null (logged) when one is missing.
    static PopupResult* Attach(Node& popup);

    // Fills the popup the first time and shows it (the judging show's last step).
    void Open();
    void InitPopup();

    // Called by the popup's animations and by the gift box.
    void AnimShowDone();
    void PlayParticleGlow();
    void HideParticleGlow();
    void IncreasePercentGift();
    void HidePopup();
    // After the gift box paid: the popup's "HideResult" and the balance bars back in place.
    void FinishAfterGift();

    // Buttons.
    void OnClickX3();
    void OnClickClose();

    void Created() override;
};

}  // namespace vestara
