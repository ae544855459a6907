// The rate-us prompt: a backdrop and a chain of popups. After the win that brings the player to
// the configured level, the match screen shows it: "do you like the game?" (logged when it opens
// in the match), yes leads to the rating step (five stars: the game's store page), no to the
// feedback step (which opens customer care). The settings' rating entry opens the same object on
// the menu at its rating step. Each step logs its analytics event; a tapped button acts once.
// Prefab "social/rate_us", nested hidden as `rateUs` in the match screen and the home screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;

class RateUsController : public Behaviour, public Singleton<RateUsController> {
public:
    static constexpr const char* kPrefab = "social/rate_us";
    static constexpr const char* kGamePlayScene = "GamePlay";
    static constexpr float kOpenSeconds = 0.4f, kCloseSeconds = 0.2f;
    // Analytics, without parameters.
    static constexpr const char* kShowEvent = "rate_show_do_you_like";
    static constexpr const char* kYesEvent = "rate_yes_like";
    static constexpr const char* kNoEvent = "rate_no_like";
    static constexpr const char* kRateEvent = "rate_5star";
    static constexpr const char* kRateSettingEvent = "rate_5star_setting";
    static constexpr const char* kFeedbackEvent = "rate_send_feedback";

    Node* bg = nullptr;
    Node* popupRateStep1 = nullptr;
    Node* popupRateStep2 = nullptr;
    Node* popupFeedback = nullptr;
    Button *btnYes = nullptr, *btnNo = nullptr, *btnCloseStep1 = nullptr;
    Button *btnRate = nullptr, *btnLaterStep2 = nullptr, *btnCloseStep2 = nullptr;
    Button *btnSend = nullptr, *btnLaterFeedback = nullptr, *btnCloseFeedback = nullptr;
    // The game's store page (the store setting with the application identifier).
    std::string storePage;

    // Binds the object's popups and wires the chain; null (logged) when a part is missing.
    static RateUsController* Attach(Node& rateUs, const std::string& storeUrlTemplate);

    // The match's way in (its result popup): the object shows and, in the match scene, opens its
    // first step as it starts.
    void ShowRateUs();
    // The settings' rating entry: the object shows at the rating step.
    void ShowRatingStep();

    void OpenPopup(Node& popup);
    void ClosePopup(Node& popup, std::function<void()> onHidden = {});
    void CloseRateUs();
    void UserRating();
    void EventClickYes();
    void EventClickNo();
    void EventSendFeedback();

    bool InGamePlay() const;

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    void LogStep(const char* event);
    // The popup's buttons take taps again (while it grows) or stop (from the first tap).
    void SetButtons(Node& popup, bool interactable);
    void ShowBackdrop();
    // Shrinks the popup to nothing, hides it and gives it back its size.
    void Shrink(Node& popup, std::function<void()> onHidden = {});

    bool closing_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
