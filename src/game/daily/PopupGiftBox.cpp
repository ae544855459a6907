/*
 * Fills a gift meter with the match score, opens the box through a rewarded ad when the meter is
 * full, and pays its contents. StartGift loads the threshold, rewards and stored meter,
 * IncreaseScoreGift pours the score, and FixedUpdate animates the count until CountEnd chooses
 * between the ready box and the continue and increase buttons. Progress goes to the preferences
 * before it is animated, and an opened box is recorded there before it is claimed, so PayUnclaimed
 * can settle it at a later Attach. Flags such as poured_, opened_, claimed_ and left_ make each
 * step happen once, and the flow ends by handing control back to PopupResult.
 */
#include "game/daily/PopupGiftBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/judging/PopupResult.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "giftbox";
constexpr const char* kTapSound = "sfx_tap";
constexpr const char* kOpenSound = "open_gift_box";
constexpr const char* kClaimSound = "claim_gem";
constexpr const char* kBurstEvent = "OpenGiftBurst";

// Shows the node grown from nothing to scale over seconds.
void Grow(Node* node, float scale, float seconds) {
    // An older tween on this node would keep writing its scale, so it is stopped first. The scale
    // is zeroed before activation, so the node does not appear at its old size for a moment.
    node->GetRuntime().GetTweens().Kill(node);
    node->localScale = {0, 0, 1};
    node->SetActive(true);
    ScaleTo(node, scale, seconds, Ease::OutBack);
}

// Hides the node (scale 0, inactive), stopping a growth under way.
void Hide(Node* node) {
    // A growth still running would scale the hidden node up again, so it is killed before the
    // scale is reset.
    node->GetRuntime().GetTweens().Kill(node);
    node->localScale = {0, 0, 1};
    node->SetActive(false);
}

void SetInteractable(Node* node, bool interactable) {
    if (Button* button = node->Get<Button>()) button->interactable = interactable;
}

void Prompt(RewardedPlacementName placement) {
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance) analytics->LogAdRewardPrompt(placement);
}

bool AdReady() { return IronsourceController::instance && IronsourceController::instance->RewardedVideoAvailable(); }

int32_t AddCapped(int32_t a, int32_t b) {
    // The sum is made in 64 bits because two large int32 amounts would overflow: 2,147,483,647 +
    // 10 gives 2,147,483,647. Only the upper end is capped; both callers pass amounts that are not
    // negative.
    const int64_t sum = int64_t(a) + int64_t(b);
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---- binding -------------------------------------------------------------------------------------

PopupGiftBox* PopupGiftBox::Attach(Node& box) {
    // Returning the existing component keeps the buttons and the clip event from being connected
    // twice and the leftover payment from running again.
    if (PopupGiftBox* existing = box.Get<PopupGiftBox>()) return existing;
    PrefabBinder bind(box, "PopupGiftBox");
    auto* meterText = bind.Get<UIText>("meter/txtScoreGift");
    auto* meterImage = bind.Get<UIImage>("meter/imgScoreGift");
    Node* open = bind.Node("btnOpenGift");
    Node* openTwin = bind.Node("btnOpenGiftDisable");
    Node* claim = bind.Node("btnClaim");
    Node* next = bind.Node("btnContinue");
    Node* increase = bind.Node("btnIncrease");
    Node* increaseTwin = bind.Node("btnIncreaseDisable");
    auto* increaseText = bind.Get<UIText>("btnIncrease/txtValue");
    auto* increaseTwinText = bind.Get<UIText>("btnIncreaseDisable/txtValue");
    Node* noThanks = bind.Node("btnNoThanks");
    auto* anim = bind.Get<Animator>("");
    Node* cash = bind.Node("objCash");
    auto* cashText = bind.Get<UIText>("objCash/txtCash");
    Node* gem = bind.Node("objGem");
    auto* gemText = bind.Get<UIText>("objGem/txtGem");
    Node* result = bind.Node("objResult");
    auto* ready = bind.Get<UIText>("txtReady");
    Node* fire = bind.Node("fireWork");
    // These five are kept as plain nodes, but Wire dereferences their Button without a check, so a
    // missing one has to be caught here.
    for (const char* path : {"btnOpenGift", "btnClaim", "btnContinue", "btnIncrease", "btnNoThanks"}) bind.Get<Button>(path);
    // The claim depends on this clip: OnOpenGiftRewarded plays it to reveal the opened box. The
    // animator may still be null at this point, since Ok is tested only afterwards.
    if (anim && !anim->HasClip(kClaimClip)) {
        Log::Error(kTag, "the gift box's animator has no '", kClaimClip, "' clip; the box is not used");
        return nullptr;
    }
    if (!bind.Ok()) return nullptr;  // logged

    // Added only after every check has passed, so a failed Attach leaves no half-filled component
    // that the early return above would later hand out.
    auto* self = box.Add<PopupGiftBox>();
    self->txtScoreGift = meterText;
    self->imgScoreGift = meterImage;
    self->btnOpenGift = open;
    self->btnOpenGiftDisable = openTwin;
    self->btnClaim = claim;
    self->btnContinue = next;
    self->btnIncrease = increase;
    self->btnIncreaseDisable = increaseTwin;
    self->txtIncrease = increaseText;
    self->txtIncreaseDisable = increaseTwinText;
    self->btnNoThanks = noThanks;
    self->animator = anim;
    self->objCash = cash;
    self->txtCash = cashText;
    self->objGem = gem;
    self->txtGem = gemText;
    self->objResult = result;
    self->txtReady = ready;
    self->fireWork = fire;
    self->Wire(open, &PopupGiftBox::OnWatchAdOpenGift);
    self->Wire(increase, &PopupGiftBox::OnWatchAdIncreaseGift);
    self->Wire(claim, &PopupGiftBox::OnClaim);
    self->Wire(next, &PopupGiftBox::OnContinue);
    self->Wire(noThanks, &PopupGiftBox::OnContinue);
    // The firework and its sound are triggered by an event in the clip, so they follow the
    // animation's own timing.
    self->connections_.push_back(anim->Bind(kBurstEvent, [self] {
        self->PlayFireWork();
        SoundController::PlaySFX(self->GetRuntime(), kOpenSound);
    }));
    // A box opened earlier whose payment did not go through is settled here, before this match can
    // record another one on top of it.
    PayUnclaimed(box.GetRuntime());
    return self;
}

// Gives every button the same tap sound, played before its action because the action may hide the
// button or leave the popup.
void PopupGiftBox::Wire(Node* button, void (PopupGiftBox::*action)()) {
    connections_.push_back(button->Get<Button>()->onClick.Connect([this, action] {
        SoundController::PlaySFX(GetRuntime(), kTapSound);
        (this->*action)();
    }));
}

void PopupGiftBox::Shown() {
    // An ad that loads matters here only while a ready box waits. OnWatchAdOpenGift clears isGift
    // while its ad runs, so a load in that time cannot bring the open button back.
    adLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] {
        if (isGift) SetButtonWatchAd();
    });
}

void PopupGiftBox::Hidden() {
    adLoaded_.Disconnect();
    Behaviour::Hidden();
}

// ---- the meter -----------------------------------------------------------------------------------

float PopupGiftBox::StoredScoreGift(const Prefs& prefs, int32_t scoreGift) {
    // The stored type is checked before reading, and each unusable value becomes a valid meter
    // from 0 to scoreGift. With a threshold of 100, a stored 42.5 gives 42.5, a whole number 40
    // gives 40, -3 gives 0 and 130 gives 100.
    const PrefType type = prefs.TypeOf(kScoreGiftKey);
    if (type == PrefType::None) return 0;
    double value = 0;
    if (type == PrefType::Float) {
        value = prefs.GetFloat(kScoreGiftKey);
    } else if (type == PrefType::Int) {
        value = prefs.GetInt(kScoreGiftKey);
        Log::Warn(kTag, "\"", kScoreGiftKey, "\" is stored as a whole number (", value, "); read as the meter");
    } else {
        Log::Warn(kTag, "\"", kScoreGiftKey, "\" is stored as text; the meter starts from 0");
        return 0;
    }
    // This test must come before the threshold comparison: NaN compares false with everything, so
    // it would pass that check and reach the meter.
    if (!std::isfinite(value) || value < 0) {
        Log::Warn(kTag, "\"", kScoreGiftKey, "\" holds ", value, ", not a meter value; the meter starts from 0");
        return 0;
    }
    if (value > scoreGift) {
        Log::Warn(kTag, "\"", kScoreGiftKey, "\" holds ", value, ", above the threshold ", scoreGift,
                  "; the meter starts full");
        return static_cast<float>(scoreGift);
    }
    return static_cast<float>(value);
}

void PopupGiftBox::StartGift(float matchScore) {
    if (started_) {
        Log::Warn(kTag, "the gift box was already started in this match; the score is not poured twice");
        return;
    }
    // Set before the configuration is looked at, so a second call is refused even when the first
    // found no usable box.
    started_ = true;
    const FirebaseController* remote = FirebaseController::instance;
    const GiftBox* record = remote && remote->giftBox ? &*remote->giftBox : nullptr;
    // A threshold of 0 or less is treated like a missing record: the box is hidden and the meter
    // and rewards keep their initial values. IncreaseScoreGift then lets the result go on without
    // it.
    if (!record || record->scoreGift <= 0) {
        if (record)
            Log::Warn(kTag, "the gift box threshold is ", record->scoreGift, "; no gift box in this match");
        else
            Log::Warn(kTag, "no gift box values are known; no gift box in this match");
        GetNode().SetActive(false);
        return;
    }
    scoreGift_ = record->scoreGift;
    // Negative rewards count as nothing, so later sums and payments deal only with amounts of 0 or
    // more.
    rewardSoftCurrency_ = std::max(0, record->rewardSoftCurrency);
    rewardHardCurrency_ = std::max(0, record->rewardHardCurrency);
    if (rewardSoftCurrency_ == 0 && rewardHardCurrency_ == 0)
        Log::Warn(kTag, "the gift box pays neither cash nor gems");
    if (!std::isfinite(matchScore) || matchScore < 0) {
        Log::Warn(kTag, "the match score ", matchScore, " is not a score; nothing is poured into the gift box");
        matchScore = 0;
    }
    matchScore_ = matchScore;
    const Prefs* prefs = GetRuntime().prefs;
    // Without a preference store the match still runs, with a meter that starts from 0.
    currentScoreGift = prefs ? StoredScoreGift(*prefs, scoreGift_) : 0;
    isGift = false;
    isIncrease = false;
    // The target is capped at the threshold and the surplus is dropped. With 80 stored, a score of
    // 50 and a threshold of 100, the target is 100 and not 130.
    newScoreGift = std::min(currentScoreGift + matchScore_, static_cast<float>(scoreGift_));
    ResetWidgets();
    ShowMeter();
}

void PopupGiftBox::ResetWidgets() {
    // Everything starts hidden; CountEnd later grows just the buttons that fit the outcome. The
    // enabled state is set separately, because hiding does not restore a button that a tap has
    // disabled.
    for (Node* node : {btnOpenGift, btnOpenGiftDisable, btnClaim, btnContinue, btnIncrease, btnIncreaseDisable, btnNoThanks})
        Hide(node);
    for (Node* node : {btnOpenGift, btnClaim, btnContinue, btnIncrease, btnNoThanks}) SetInteractable(node, true);
    objCash->SetActive(false);
    objGem->SetActive(false);
    objResult->SetActive(true);
    // Transparent rather than inactive, because CountEnd brings this text in by fading its alpha
    // up to 1.
    txtReady->color.a = 0;
    txtScoreGift->GetNode().SetActive(true);
}

void PopupGiftBox::ShowMeter() {
    const float threshold = static_cast<float>(std::max(scoreGift_, 1));
    // The fill runs backwards: an empty meter gives 1 and a full one 0, so 30 of 120 gives 0.75.
    // The threshold is held to at least 1 to keep the division valid.
    imgScoreGift->fillAmount = std::clamp(1.f - currentScoreGift / threshold, 0.f, 1.f);
    // The cast cuts the fraction off, so 99.7 reads as 99 and the text does not show the threshold
    // before the meter reaches it.
    txtScoreGift->SetText(std::to_string(static_cast<int64_t>(currentScoreGift)) + "/" + std::to_string(scoreGift_));
}

void PopupGiftBox::IncreaseScoreGift() {
    // The result popup waits for the gift step, so with no box to fill the flow is passed on at
    // once; a plain return would leave it standing.
    if (!started_ || !HasGiftBox()) {
        Log::Info(kTag, started_ ? "no gift box in this match; the result goes on" : "the gift box was not started; the result goes on");
        GetNode().SetActive(false);
        if (PopupResult* result = PopupResult::instance) result->FinishAfterGift();
        return;
    }
    // Tested after the branch above, so repeated calls without a box still let the result go on,
    // while a second pour is refused.
    if (poured_) {
        Log::Warn(kTag, "the match score is already in the gift box; it is not poured twice");
        return;
    }
    poured_ = true;
    // The poured value is kept at once: leaving or a kill during the count keeps it.
    StoreScoreGift(newScoreGift);
    StartCount();
}

void PopupGiftBox::StartCount() {
    // FixedUpdate counts only while this is set. The first pour and the ad's increase both start
    // here, each from the value now shown towards newScoreGift.
    isIncrease = true;
    countFrom_ = currentScoreGift;
    countSteps_ = 0;
}

void PopupGiftBox::FixedUpdate() {
    if (!isIncrease) return;
    // Counted from the start of the count, so no rounding drift adds up over the steps.
    ++countSteps_;
    // With a start of 20 and 2 points a step, step 3 gives 26 directly from the start value and
    // the step number.
    const double reached = countFrom_ + double(kCountSpeed) * double(Clock::kFixedDelta) * countSteps_;
    // The last step may pass the target, so the shown value is clamped while reached keeps the raw
    // sum for the end test. A target equal to the start ends on the first step, so even a score of
    // 0 gets to CountEnd and its buttons.
    currentScoreGift = static_cast<float>(std::min<double>(reached, newScoreGift));
    ShowMeter();
    if (reached < newScoreGift) return;
    // Cleared before CountEnd, so the count ends once, and the increase button shown there is not
    // refused by the isIncrease check in its handler.
    isIncrease = false;
    CountEnd();
}

void PopupGiftBox::CountEnd() {
    // The target was capped with the same float conversion of the threshold, so a full meter
    // compares equal here.
    if (currentScoreGift >= static_cast<float>(scoreGift_)) {
        isGift = true;
        objResult->SetActive(false);
        FadeGraphic(&txtReady->GetNode(), 1, kGrowSeconds);
        PlayFireWork();
        // Only the live button counts as an ad prompt. With the disabled twin shown,
        // SetButtonWatchAd swaps them and logs the prompt once an ad has loaded.
        if (AdReady()) {
            Grow(btnOpenGift, kOpenScale, kGrowSeconds);
            Prompt(RewardedPlacementName::OpenGift);
        } else {
            Grow(btnOpenGiftDisable, kOpenScale, kGrowSeconds);
        }
        // After an ad increase the continue button is still there from the first count; the
        // no-thanks button takes its place and leads to the same OnContinue.
        Hide(btnContinue);
        Grow(btnNoThanks, 1, kNoThanksSeconds);
        // A ready box is used in this match or lost: the meter starts again.
        StoreScoreGift(0);
        Log::Info(kTag, "the gift box is ready");
        return;
    }
    Grow(btnContinue, 1, kGrowSeconds);
    StoreScoreGift(newScoreGift);
    // isAddIncrease stays set once the increase has been granted, so the second count ends without
    // another offer.
    if (!isAddIncrease) ShowIncreaseButton();
}

void PopupGiftBox::StoreScoreGift(float value) {
    if (Prefs* prefs = GetRuntime().prefs) prefs->SetFloat(kScoreGiftKey, value);
}

void PopupGiftBox::ShowIncreaseButton() {
    // The offer is the whole match score again, shown without its fraction: 37.9 reads "+37",
    // while OnIncreaseRewarded adds the full 37.9.
    const std::string value = "+" + std::to_string(static_cast<int64_t>(matchScore_));
    txtIncrease->SetText(value);
    txtIncreaseDisable->SetText(value);
    // OnWatchAdIncreaseGift disables the button at the tap, so an offer that returns after an
    // unrewarded ad has to enable it again.
    SetInteractable(btnIncrease, true);
    if (AdReady()) {
        Hide(btnIncreaseDisable);
        Grow(btnIncrease, kIncreaseScale, kGrowSeconds);
        Prompt(RewardedPlacementName::IncreaseGift);
    } else {
        Hide(btnIncrease);
        Grow(btnIncreaseDisable, kIncreaseScale, kGrowSeconds);
    }
}

void PopupGiftBox::SetButtonWatchAd() {
    // Picks one of the two open buttons and hides the other, so they never stand together after
    // this call.
    Node* shown = AdReady() ? btnOpenGift : btnOpenGiftDisable;
    Hide(shown == btnOpenGift ? btnOpenGiftDisable : btnOpenGift);
    // This swap jumps to full size instead of growing; a growth begun by CountEnd would otherwise
    // go on overwriting the scale set here.
    GetRuntime().GetTweens().Kill(shown);
    shown->localScale = {kOpenScale, kOpenScale, 1};
    shown->SetActive(true);
    if (shown == btnOpenGift) {
        SetInteractable(btnOpenGift, true);
        Prompt(RewardedPlacementName::OpenGift);
    }
}

void PopupGiftBox::PlayFireWork() {
    std::vector<ParticleEffect*> effects;
    fireWork->GetInChildren(effects);
    for (ParticleEffect* effect : effects) effect->Play();
}

// ---- opening -------------------------------------------------------------------------------------

void PopupGiftBox::OnWatchAdOpenGift() {
    // The box is given up before the ad starts: with isGift false, neither a second tap nor a
    // loaded ad can offer it again. OnOpenGiftEndedWithoutReward sets it back.
    if (!isGift) return;  // not ready, or its ad is already running
    SetInteractable(btnOpenGift, false);
    Hide(btnOpenGift);
    isGift = false;
    ShowAd(RewardedState::Open_Gift, RewardedPlacementName::OpenGift, &PopupGiftBox::OnOpenGiftRewarded,
           &PopupGiftBox::OnOpenGiftEndedWithoutReward);
}

void PopupGiftBox::ShowAd(RewardedState state, RewardedPlacementName placement, void (PopupGiftBox::*onRewarded)(),
                          void (PopupGiftBox::*onEnded)()) {
    IronsourceController* ads = IronsourceController::instance;
    // A missing controller is handled as an ad that ended unpaid, so the caller's button comes
    // back instead of staying hidden for good.
    if (!ads) {
        Log::Warn(kTag, "no ad controller; the ", RewardedStateName(state), " ad cannot be shown");
        (this->*onEnded)();
        return;
    }
    ads->ShowRewardedAd(
        state, placement, *this, [this, onRewarded] { (this->*onRewarded)(); }, [this, onEnded] { (this->*onEnded)(); });
}

void PopupGiftBox::OnOpenGiftEndedWithoutReward() {
    // Once the box is open, a late end callback must not mark it ready again.
    if (opened_) return;
    Log::Info(kTag, "the gift box's ad ended without a reward; the box stays ready");
    isGift = true;
    SetButtonWatchAd();
}

void PopupGiftBox::OnOpenGiftRewarded() {
    // A reward reported twice would otherwise record the contents twice and add them to the
    // unclaimed total.
    if (opened_) return;
    opened_ = true;
    isGift = false;
    // The match kind is fixed at the opening and stored with the amounts, so a payment made at a
    // later Attach still names the match the box came from.
    pendingPlacement_ = LoadDataController::IsEventMatch() ? kEventPlacement : kNormalPlacement;
    // On success RecordUnclaimed sets the pending amounts itself, including anything left from
    // before. recorded_ then tells the claim whether there are stored keys to remove.
    recorded_ = RecordUnclaimed(rewardSoftCurrency_, rewardHardCurrency_, pendingPlacement_);
    if (!recorded_) {
        // Paid from memory at the claim all the same; only a kill before then would lose it.
        pendingSoft_ = rewardSoftCurrency_;
        pendingHard_ = rewardHardCurrency_;
    }
    for (Node* node : {btnNoThanks, btnOpenGift, btnOpenGiftDisable, btnIncrease, btnIncreaseDisable}) Hide(node);
    txtScoreGift->GetNode().SetActive(false);
    txtReady->GetNode().SetActive(false);
    if (PopupResult* result = PopupResult::instance) result->HideParticleGlow();
    // Must follow the recording, because the blocks show the pending amounts.
    ShowRewardBlocks();
    SetInteractable(btnClaim, true);
    animator->Play(kClaimClip);
    Log::Info(kTag, "the gift box is open: ", pendingSoft_, " cash and ", pendingHard_, " gems to claim");
}

bool PopupGiftBox::RecordUnclaimed(int32_t soft, int32_t hard, const std::string& placement) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) {
        Log::Error(kTag, "no preference store; the opened gift box is kept in memory only");
        return false;
    }
    int32_t totalSoft = 0, totalHard = 0;
    // Both amounts and the placement are written in one transaction, so a box is not half
    // recorded. With 50 cash left over and a new box of 100 cash and no gems, the total is 150
    // cash; the gem key is not written.
    const bool saved = prefs->Transaction([&](Prefs& store) {
        // A box still unclaimed from before (its payment failed) is added to, never replaced.
        totalSoft = AddCapped(std::max(0, store.GetInt(kUnclaimedSoftKey)), soft);
        totalHard = AddCapped(std::max(0, store.GetInt(kUnclaimedHardKey)), hard);
        if (totalSoft > 0) store.SetInt(kUnclaimedSoftKey, totalSoft);
        if (totalHard > 0) store.SetInt(kUnclaimedHardKey, totalHard);
        // One placement covers the whole total, so a leftover is paid under the placement of the
        // newest box.
        if (totalSoft > 0 || totalHard > 0) store.SetString(kUnclaimedPlacementKey, placement);
        return true;
    });
    if (!saved) {
        Log::Error(kTag, "the opened gift box could not be saved; it is kept in memory until the claim");
        return false;
    }
    // Taken over only after the save succeeded, so what is shown and paid matches what is stored;
    // on failure the caller sets this box's amounts alone.
    pendingSoft_ = totalSoft;
    pendingHard_ = totalHard;
    return true;
}

void PopupGiftBox::ShowRewardBlocks() {
    // The blocks follow the amounts: an amount of 0 hides its block and leaves its text alone.
    objCash->SetActive(pendingSoft_ > 0);
    objGem->SetActive(pendingHard_ > 0);
    if (pendingSoft_ > 0) txtCash->SetText("+" + std::to_string(pendingSoft_) + " cash");
    if (pendingHard_ > 0) txtGem->SetText("+" + std::to_string(pendingHard_) + " gems");
    // One block stands in the middle; two stand side by side.
    const bool both = pendingSoft_ > 0 && pendingHard_ > 0;
    objCash->Rect().anchoredPosition.x = both ? -kBlockX : 0;
    objGem->Rect().anchoredPosition.x = both ? kBlockX : 0;
}

// ---- claiming ------------------------------------------------------------------------------------

void PopupGiftBox::OnClaim() {
    // The flag is set before anything else, so a double tap starts one claim sequence and one
    // payment.
    if (!opened_ || claimed_) return;
    claimed_ = true;
    // A claim tapped while the box still opens: the opening ends first, so it cannot bring the
    // button back.
    if (animator && animator->IsPlaying(kClaimClip)) {
        // Advancing by the remaining time lands exactly on the clip's end: a 2 s clip tapped at
        // 0.5 s is moved on by 1.5 s. The button is hidden only after that, so the clip cannot
        // undo it.
        if (const Clip* clip = animator->FindClip(kClaimClip)) animator->Advance(clip->duration - animator->Time());
    }
    SetInteractable(btnClaim, false);
    Hide(btnClaim);
    StartRoutine(ClaimSequence());
}

Routine PopupGiftBox::ClaimSequence() {
    // The payment comes after a short wait, and the result goes on after a second one. It goes on
    // even if a payment failed, since a recorded amount stays stored for PayUnclaimed.
    co_await Wait(kClaimPayDelay);
    PayClaim();
    SoundController::PlaySFX(GetRuntime(), kClaimSound);
    co_await Wait(kClaimFinishDelay);
    if (PopupResult* result = PopupResult::instance) result->FinishAfterGift();
}

void PopupGiftBox::PayClaim() {
    // Each currency is paid on its own and cleared only on success, so a failed cash payment
    // neither blocks the gems nor loses its own amount.
    if (pendingSoft_ > 0 && PayOne(Currency::Soft, pendingSoft_, pendingPlacement_, recorded_, objCash))
        pendingSoft_ = 0;
    if (pendingHard_ > 0 && PayOne(Currency::Hard, pendingHard_, pendingPlacement_, recorded_, objGem))
        pendingHard_ = 0;
}

// One currency of an opened box: the balance and the removal of its unclaimed amount in one
// transaction (the placement goes with the last amount).
bool PopupGiftBox::PayOne(Currency currency, int32_t amount, const std::string& placement, bool clearKey, Node* from) {
    const char* key = currency == Currency::Soft ? kUnclaimedSoftKey : kUnclaimedHardKey;
    const char* other = currency == Currency::Soft ? kUnclaimedHardKey : kUnclaimedSoftKey;
    LedgerWrites writes;
    // Stored keys are removed only for a recorded box. One kept in memory passes no extra writes,
    // which leaves an older unclaimed amount in the store untouched.
    if (clearKey)
        writes = [key, other](Prefs& store) {
            store.Delete(key);
            // With both currencies stored, paying cash leaves the placement for the gems; paying
            // the gems then finds no other amount and deletes it too.
            if (!store.Has(other)) store.Delete(kUnclaimedPlacementKey);
        };
    if (RewardPayout::Pay({currency, amount, placement, writes}, from)) return true;
    Log::Error(kTag, "the gift box's ", amount, " ", CurrencyRecordName(currency), " were not paid",
               clearKey ? "; they stay for the next time" : "");
    return false;
}

bool PopupGiftBox::PayUnclaimed(Runtime& runtime) {
    Prefs* prefs = runtime.prefs;
    if (!prefs || (!prefs->Has(kUnclaimedSoftKey) && !prefs->Has(kUnclaimedHardKey))) {
        // A placement without an amount has nothing to pay, so it is dropped and not left for a
        // later box.
        if (prefs && prefs->Has(kUnclaimedPlacementKey)) prefs->Delete(kUnclaimedPlacementKey);
        return true;
    }
    // A missing or unknown placement falls back to the normal one, so a damaged name does not hold
    // up the payment.
    std::string placement = prefs->GetString(kUnclaimedPlacementKey, kNormalPlacement);
    if (placement != kNormalPlacement && placement != kEventPlacement) {
        Log::Warn(kTag, "an unclaimed gift box names the placement '", placement, "'; paid as '", kNormalPlacement, "'");
        placement = kNormalPlacement;
    }
    bool paid = true;
    for (Currency currency : {Currency::Soft, Currency::Hard}) {
        const char* key = currency == Currency::Soft ? kUnclaimedSoftKey : kUnclaimedHardKey;
        if (!prefs->Has(key)) continue;
        // An amount stored under another type counts as 0 and is removed below, so a broken entry
        // does not return at every Attach.
        const int32_t amount = prefs->TypeOf(key) == PrefType::Int ? prefs->GetInt(key) : 0;
        if (amount <= 0) {
            Log::Warn(kTag, "an unclaimed gift box holds no ", CurrencyRecordName(currency), " to pay (\"", key,
                      "\"); it is removed");
            const char* other = currency == Currency::Soft ? kUnclaimedHardKey : kUnclaimedSoftKey;
            (void)prefs->Transaction([&](Prefs& store) {
                store.Delete(key);
                if (!store.Has(other)) store.Delete(kUnclaimedPlacementKey);
                return true;
            });
            continue;
        }
        Log::Info(kTag, "a gift box opened before was not claimed: its ", amount, " ", CurrencyRecordName(currency),
                  " are paid now");
        // PayOne stands on the left of && so it runs even when the other currency has already
        // failed; the result is true only if every payment went through. No source node is given,
        // as no block is on screen for it.
        paid = PayOne(currency, amount, placement, true, nullptr) && paid;
    }
    return paid;
}

// ---- the ad increase -----------------------------------------------------------------------------

void PopupGiftBox::OnWatchAdIncreaseGift() {
    // The increase is allowed only between counts: after the first pour has ended, while the box
    // is neither ready nor open, and once per match. Setting isAddIncrease before the ad refuses a
    // second tap while it runs.
    if (!HasGiftBox() || isAddIncrease || isIncrease || isGift || opened_ || !poured_) return;
    SetInteractable(btnIncrease, false);
    Hide(btnIncrease);
    isAddIncrease = true;
    ShowAd(RewardedState::Increase_Gift, RewardedPlacementName::IncreaseGift, &PopupGiftBox::OnIncreaseRewarded,
           &PopupGiftBox::OnIncreaseEndedWithoutReward);
}

void PopupGiftBox::OnIncreaseEndedWithoutReward() {
    // An end reported after the reward must not put the offer back, or the score could be added
    // again.
    if (increaseGranted_) return;
    Log::Info(kTag, "the increase ad ended without a reward; the offer stays");
    isAddIncrease = false;
    ShowIncreaseButton();
}

void PopupGiftBox::OnIncreaseRewarded() {
    if (increaseGranted_) return;
    increaseGranted_ = true;
    // Left set for the rest of the match, so CountEnd does not offer the increase again.
    isAddIncrease = true;
    Hide(btnIncrease);
    Hide(btnIncreaseDisable);
    // Adds the match score a second time, on top of the first pour. With 20 stored, a score of 30
    // and a threshold of 100, the first pour ended at 50 and this one aims for 80; a score of 45
    // goes from 65 to 100, not 110.
    newScoreGift = std::min(currentScoreGift + matchScore_, static_cast<float>(scoreGift_));
    // Kept at once, as the first pour is: the ad's points are not lost to a kill during the count.
    StoreScoreGift(newScoreGift);
    StartCount();
}

// ---- leaving -------------------------------------------------------------------------------------

void PopupGiftBox::OnContinue() {
    // Continue and no-thanks share this handler, so one flag and disabling both buttons make the
    // result popup hide once whichever is tapped.
    if (left_) return;
    left_ = true;
    SetInteractable(btnContinue, false);
    SetInteractable(btnNoThanks, false);
    if (PopupResult* result = PopupResult::instance)
        result->HidePopup();
    else
        Log::Warn(kTag, "no result popup to hide");
}

}  // namespace vestara
