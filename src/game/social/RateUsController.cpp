/*
 * Walks the player through a small chain of popups over one shared backdrop. Attach finds the
 * prefab's parts and connects the buttons; after that, taps drive the flow. A step change disables
 * the leaving popup's buttons, shrinks it, and opens the next popup from the callback at the end
 * of the shrink, so the order lives in those callbacks. The exits meet in CloseRateUs, which fades
 * the backdrop and deactivates the node, with closing_ keeping a second call out. ShowRateUs and
 * ShowRatingStep act only on an inactive node.
 */
#include "game/social/RateUsController.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/Tween.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/common/UrlOpener.h"
#include "game/social/CustomerCareBridge.h"
#include "game/social/StoreLink.h"

namespace vestara {

namespace {
constexpr const char* kTag = "RateUsController";
}  // namespace

// The component is added and its fields are written only after the parts are found, so a failed
// bind leaves the node as it was. A repeated call reuses the existing component and rebinds it.
RateUsController* RateUsController::Attach(Node& rateUs, const std::string& storeUrlTemplate) {
    PrefabBinder bind(rateUs, "RateUsController");
    Node* backdrop = bind.Node("bg");
    Node* step1 = bind.Node("popupRateStep1");
    Node* step2 = bind.Node("popupRateStep2");
    Node* feedback = bind.Node("popupFeedback");
    auto* yes = bind.Get<Button>("popupRateStep1/btnYes");
    auto* no = bind.Get<Button>("popupRateStep1/btnNo");
    auto* close1 = bind.Get<Button>("popupRateStep1/btnClose");
    auto* rate = bind.Get<Button>("popupRateStep2/btnRate");
    auto* later2 = bind.Get<Button>("popupRateStep2/btnLater");
    auto* close2 = bind.Get<Button>("popupRateStep2/btnClose");
    auto* send = bind.Get<Button>("popupFeedback/btnSend");
    auto* laterFeedback = bind.Get<Button>("popupFeedback/btnLater");
    auto* closeFeedback = bind.Get<Button>("popupFeedback/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = rateUs.Get<RateUsController>() ? rateUs.Get<RateUsController>() : rateUs.Add<RateUsController>();
    self->bg = backdrop;
    self->popupRateStep1 = step1;
    self->popupRateStep2 = step2;
    self->popupFeedback = feedback;
    self->btnYes = yes, self->btnNo = no, self->btnCloseStep1 = close1;
    self->btnRate = rate, self->btnLaterStep2 = later2, self->btnCloseStep2 = close2;
    self->btnSend = send, self->btnLaterFeedback = laterFeedback, self->btnCloseFeedback = closeFeedback;
    self->storePage = StoreLink::AppPage(storeUrlTemplate, rateUs.GetRuntime().GetDevice().appIdentifier);

    // The chain: yes → rating, no → feedback; rating and feedback end the prompt.
    auto& c = self->connections_;
    // Old connections go first; otherwise a second Attach would leave two handlers on a button and
    // one tap would act twice.
    c.clear();
    c.push_back(yes->onClick.Connect([self] {
        // The buttons are turned off before the shrink begins, because the popup stays visible for
        // 0.2 s and another tap in that time would log the event again and start a second close.
        self->EventClickYes();
        self->SetButtons(*self->popupRateStep1, false);
        self->ClosePopup(*self->popupRateStep1, [self] { self->OpenPopup(*self->popupRateStep2); });
    }));
    c.push_back(no->onClick.Connect([self] {
        self->EventClickNo();
        self->SetButtons(*self->popupRateStep1, false);
        self->ClosePopup(*self->popupRateStep1, [self] { self->OpenPopup(*self->popupFeedback); });
    }));
    c.push_back(rate->onClick.Connect([self] {
        self->UserRating();
        self->CloseRateUs();
    }));
    // Customer care opens right away, while the prompt is still shrinking and fading. Without an
    // instance the prompt just closes.
    c.push_back(send->onClick.Connect([self] {
        self->EventSendFeedback();
        self->CloseRateUs();
        if (CustomerCareBridge* care = CustomerCareBridge::instance) care->OpenFeedBack();
    }));
    for (Button* b : {close1, later2, close2, laterFeedback, closeFeedback})
        c.push_back(b->onClick.Connect([self] { self->CloseRateUs(); }));
    ButtonBack::Attach(rateUs, [self] { self->CloseRateUs(); });
    return self;
}

void RateUsController::Created() { ClaimInstance(this); }

void RateUsController::Destroyed() { connections_.clear(); }

bool RateUsController::InGamePlay() const { return GetRuntime().GetScenes().ActiveName() == kGamePlayScene; }

void RateUsController::Start() {
    // In the match the prompt begins as soon as it is shown; elsewhere it waits for its entry.
    if (!InGamePlay()) return;
    ShowBackdrop();
    OpenPopup(*popupRateStep1);
    LogStep(kShowEvent);
}

void RateUsController::ShowRateUs() {
    // A call while the prompt is open changes nothing, so the step the player is on is not thrown
    // away.
    if (GetNode().ActiveSelf()) return;
    closing_ = false;
    // Read before the node is activated, since activation is what leads to the first Start. On the
    // first showing the engine runs Start; calling it here as well would open step one and log the
    // show event twice.
    const bool started = Started();
    GetNode().SetActive(true);
    // Shown again after its first time: it starts over as it did then.
    if (started) Start();
}

void RateUsController::ShowRatingStep() {
    if (GetNode().ActiveSelf()) return;
    // CloseRateUs returns at once while closing_ is set, so each new showing begins with it
    // cleared.
    closing_ = false;
    GetNode().SetActive(true);
    ShowBackdrop();
    OpenPopup(*popupRateStep2);
}

void RateUsController::ShowBackdrop() {
    // A step left active from an earlier showing would otherwise appear together with the one
    // about to open.
    for (Node* popup : {popupRateStep1, popupRateStep2, popupFeedback}) popup->SetActive(false);
    bg->SetActive(true);
    bg->groupAlpha = 0;
    FadeGroup(bg, 1, kOpenSeconds);
}

void RateUsController::SetButtons(Node& popup, bool interactable) {
    std::vector<Button*> buttons;
    popup.GetInChildren(buttons);
    for (Button* b : buttons) b->interactable = interactable;
}

void RateUsController::OpenPopup(Node& popup) {
    SoundController::PlaySFX(GetRuntime(), PopupAnimation::kOpenSound);
    // The last close left these buttons disabled, so a reopened popup would ignore taps without
    // this.
    SetButtons(popup, true);
    // The zero scale is set before activation; the other way round the popup could show at full
    // size before it starts to grow.
    popup.localScale = {0, 0, 1};
    popup.SetActive(true);
    ScaleTo(&popup, 1, kOpenSeconds, Ease::OutBack);
}

void RateUsController::ClosePopup(Node& popup, std::function<void()> onHidden) {
    SoundController::PlaySFX(GetRuntime(), PopupAnimation::kCloseSound);
    Shrink(popup, std::move(onHidden));
}

void RateUsController::Shrink(Node& popup, std::function<void()> onHidden) {
    TweenHandle shrink = ScaleTo(&popup, 0, kCloseSeconds);
    auto hide = [node = &popup, onHidden = std::move(onHidden)] {
        node->SetActive(false);
        node->localScale = {1, 1, 1};
        if (onHidden) onHidden();
    };
    // A tween that is not running would never report its end, so the hiding is done directly. This
    // keeps the chain going, because onHidden is what opens the next step.
    if (shrink.Active())
        shrink.OnComplete(std::move(hide));
    else
        hide();
}

void RateUsController::CloseRateUs() {
    // Covers a second tap or the back key during the 0.2 s fade, and a call when the prompt is not
    // shown.
    if (closing_ || !GetNode().ActiveSelf()) return;
    closing_ = true;
    SoundController::PlaySFX(GetRuntime(), PopupAnimation::kCloseSound);
    for (Node* popup : {popupRateStep1, popupRateStep2, popupFeedback}) {
        if (!popup->ActiveSelf()) continue;
        SetButtons(*popup, false);
        // Shrink is used rather than ClosePopup because the close sound has already played once
        // above.
        Shrink(*popup);
    }
    TweenHandle fade = FadeGroup(bg, 0, kCloseSeconds);
    auto done = [this, token = Token()] {
        // The component may be destroyed during the fade; the token is checked before any member
        // is touched.
        if (token.expired()) return;
        GetNode().SetActive(false);
        closing_ = false;
    };
    if (fade.Active())
        fade.OnComplete(done);
    else
        done();
}

void RateUsController::UserRating() {
    if (storePage.empty())
        Log::Warn(kTag, "no store page to rate the game on");
    else
        UrlOpener::OpenURL(GetRuntime(), storePage);
    // The event is logged with or without a store page, and its name tells a rating in the match
    // from one made elsewhere.
    LogStep(InGamePlay() ? kRateEvent : kRateSettingEvent);
}

void RateUsController::EventClickYes() { LogStep(kYesEvent); }
void RateUsController::EventClickNo() { LogStep(kNoEvent); }
void RateUsController::EventSendFeedback() { LogStep(kFeedbackEvent); }

void RateUsController::LogStep(const char* event) {
    if (LogTrackingEvent* log = LogTrackingEvent::instance)
        log->LogEvent(event);
    else
        Log::Warn(kTag, "no analytics channel for ", event);
}

}  // namespace vestara
