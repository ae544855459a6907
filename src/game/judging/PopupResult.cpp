/*
 * Shows the outcome of a match, counts up the reward, offers to multiply it and pays it out. Open
 * fills the card and plays its entrance; then AnimShowDone starts the count, which Update advances
 * and EndCount ends by bringing in the buttons. The multiplier raises rewardCurrency and counts
 * again, while the claim runs Payout, which pays and leads to HideResult and HidePopup, sometimes
 * by way of the gift box. Until Payout runs, the reward is just a number held here. The flags
 * multiplying_, isX3, closing_, hiding_ and hidden_ keep these paths from running twice or across
 * each other.
 */
#include "game/judging/PopupResult.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/CurrencyBar.h"
#include "game/common/DisableObject.h"
#include "game/common/PopupAnimation.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/common/ToolTips.h"
#include "game/common/TrophyAnim.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/daily/PopupGiftBox.h"
#include "game/judging/ArrowResult.h"
#include "game/match/GameController.h"
#include "game/match/ScoreController.h"
#include "game/match/UIController.h"
#include "game/progression/RoadMapRewardPopup.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "game/social/RateUsController.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupResult";
constexpr const char* kOpenSound = "open_popup_result";
constexpr const char* kCurrencySound = "increase_currency";
constexpr const char* kClaimSound = "claim_gem";
constexpr const char* kTapSound = "sfx_tap";
constexpr float kButtonGrowSeconds = 0.3f;

const char* CurrencyIcon(Currency c) { return c == Currency::Soft ? "result/cash" : "result/gem"; }

void Show(Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
void SetText(UIText* text, std::string value) {
    if (text) text->text = std::move(value);
}
// Without a sprite the image keeps the picture it already has instead of going blank.
void SetSprite(UIImage* image, const SpritePtr& sprite) {
    if (image && sprite) image->SetSprite(sprite);
}

// A reward worked out in reals, cut to a whole number inside int32 (nothing when not a number).
int32_t WholeReward(double value) {
    // Written as a negated comparison because NaN fails every comparison and so ends up here
    // together with 0 and negative values.
    if (!(value > 0)) return 0;
    // Tested before the cast, since converting a double outside the int32 range is undefined in
    // C++.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// What a lost match pays: its share of the reward, cut to a whole number (a share that is not a
// number or below nothing pays nothing).
int32_t LossReward(double lostPercent, int32_t rewardValue) {
    if (!std::isfinite(lostPercent) || lostPercent < 0) {
        Log::Warn(kTag, "the loss share ", lostPercent, " is not a share; a lost match pays nothing");
        return 0;
    }
    // A share of 0.25 of a reward of 150 is 37.5, which pays 37.
    return WholeReward(lostPercent * static_cast<double>(rewardValue));
}

// Cuts towards zero, so 87.9 is shown as 87. An infinite score or one that is not a number is
// shown as 0.
int32_t WholeScore(float score) { return std::isfinite(score) ? static_cast<int32_t>(score) : 0; }

}  // namespace

// Collects everything in local variables first and touches the component only once all the
// required parts are there, so a failed call does not leave a popup with some of its fields set.
PopupResult* PopupResult::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupResult");
    Node* card = bind.Node("content");
    auto* bannerImage = bind.Get<UIImage>("content/banner");
    auto* bannerText = bind.Get<UIText>("content/banner/txtBanner");
    Node* strip = bind.Node("content/levelStrip");
    Node* gainIcon = bind.Node("content/trophyGain/icon");
    auto* gainText = bind.Get<UIText>("content/trophyGain/txtTrophy");
    auto* winnerName = bind.Get<UIText>("content/body/winnerSide/txtName");
    auto* winnerScore = bind.Get<UIText>("content/body/winnerSide/scoreBar/txtScore");
    auto* winnerPicture = bind.Get<UIImage>("content/body/winnerSide/avatar");
    auto* loserName = bind.Get<UIText>("content/body/loserSide/txtName");
    auto* loserScore = bind.Get<UIText>("content/body/loserSide/scoreBar/txtScore");
    auto* loserPicture = bind.Get<UIImage>("content/body/loserSide/avatar");
    auto* reward = bind.Get<Animator>("content/body/reward");
    auto* rewardPicture = bind.Get<UIImage>("content/body/reward/icon");
    auto* rewardText = bind.Get<UIText>("content/body/reward/txtReward");
    auto* shineClip = bind.Get<Animator>("content/body/reward/shine");
    auto* xText = bind.Get<UIText>("content/body/txtX");
    Node* xReward = bind.Node("content/body/XReward");
    auto* multiply = bind.Get<Button>("content/body/btnX3");
    Node* ad = bind.Node("content/body/btnX3/adMark");
    Node* noAd = bind.Node("content/body/btnX3/noAdMark");
    auto* getText = bind.Get<UIText>("content/body/btnX3/txtGetX");
    auto* valueText = bind.Get<UIText>("content/body/btnX3/value/txtValueX");
    auto* valueIcon = bind.Get<UIImage>("content/body/btnX3/value/icon");
    auto* close = bind.Get<Button>("content/body/btnClose");
    auto* closeLabel = bind.Get<UIText>("content/body/btnClose/label");
    Node* tip = bind.Node("content/body/toolTips");
    auto* glow = bind.Get<ParticleEffect>("content/particleGlow");
    Node* gift = bind.Node("content/giftBox");
    Node* bars = bind.Node("currencyBars");
    Node* softBar = bind.Node("currencyBars/softBar");
    Node* hardBar = bind.Node("currencyBars/hardBar");
    auto* clips = bind.Get<Animator>("");
    if (!bind.Ok()) return nullptr;  // logged

    // These calls dereference the nodes bound above, so they have to come after the Ok check.
    TrophyAnim* strip0 = TrophyAnim::Attach(*strip);
    ArrowResult* arrow = ArrowResult::Attach(*xReward, *getText, *valueText);
    CurrencyBar* cash = CurrencyBar::Attach(*softBar, Currency::Soft);
    CurrencyBar* gems = CurrencyBar::Attach(*hardBar, Currency::Hard);
    DisableObject* shineOff = DisableObject::Attach(shineClip->GetNode());
    if (!strip0 || !arrow || !cash || !gems || !shineOff) return nullptr;  // logged

    // A component already on the node is used again, so attaching twice does not put two popups on
    // it.
    auto* self = popup.Get<PopupResult>() ? popup.Get<PopupResult>() : popup.Add<PopupResult>();
    self->content = card;
    self->contentY_ = card->Rect().anchoredPosition.y;
    self->banner = bannerImage;
    self->txtBanner = bannerText;
    self->trophyAnim = strip0;
    self->trophyIcon = gainIcon;
    self->txtTrophy = gainText;
    self->txtWinnerName = winnerName;
    self->txtWinnerScore = winnerScore;
    self->winnerAvatar = winnerPicture;
    self->txtLoserName = loserName;
    self->txtLoserScore = loserScore;
    self->loserAvatar = loserPicture;
    self->animatorCurrencyReward = reward;
    self->rewardIcon = rewardPicture;
    self->txtReward = rewardText;
    self->shine = shineClip;
    self->txtX = xText;
    self->XReward = xReward;
    self->arrowResult = arrow;
    self->btnX3 = multiply;
    self->adMark = ad;
    self->noAdMark = noAd;
    self->txtGetXReward = getText;
    self->txtMultiplyReward = valueText;
    self->x3Icon = valueIcon;
    self->btnClose = close;
    self->txtClose = closeLabel;
    self->toolTips = tip->Get<ToolTips>() ? tip->Get<ToolTips>() : tip->Add<ToolTips>();
    self->particleGlow = glow;
    self->currencyBars = bars;
    self->animator = clips;
    // Unlike the parts above, the gift box may be missing. The pointer can stay null, and each use
    // of it has to test for that.
    self->giftBox = PopupGiftBox::Attach(*gift);
    if (!self->giftBox) Log::Warn(kTag, "the result has no gift box; a won match goes straight on");
    if (SpriteLibrary* sprites = popup.GetRuntime().sprites) {
        self->spriteX3 = sprites->Get("result/btn_multiply");
        self->spriteX3Disable = sprites->Get("result/btn_multiply_disabled");
        // The win banner comes first and the lose banner second; InitPopup picks them by these
        // positions.
        self->spriteWinLost = {sprites->Get("result/banner_win"), sprites->Get("result/banner_lose")};
    }

    // Dropped before connecting again, so that a second Attach does not make one tap run its
    // handler twice.
    self->connections_.clear();
    self->connections_.push_back(multiply->onClick.Connect([self] { self->OnClickX3(); }));
    self->connections_.push_back(close->onClick.Connect([self] { self->OnClickClose(); }));
    // The hooks the popup's clips may call.
    self->connections_.push_back(clips->Bind("PlayParticleGlow", [self] { self->PlayParticleGlow(); }));
    self->connections_.push_back(clips->Bind("HideParticleGlow", [self] { self->HideParticleGlow(); }));
    self->connections_.push_back(clips->Bind("IncreasePercentGift", [self] { self->IncreasePercentGift(); }));
    self->connections_.push_back(clips->Bind("HidePopup", [self] { self->HidePopup(); }));
    return self;
}

void PopupResult::Created() { ClaimInstance(this); }

// The handlers hold a bare pointer to this popup, so they have to be gone before it is.
void PopupResult::Destroyed() { connections_.clear(); }

std::string PopupResult::Placement() { return LoadDataController::IsEventMatch() ? kEventPlacement : kNormalPlacement; }

int32_t PopupResult::FreeUsesTaken() const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs ? prefs->GetInt(kFreeXRewardsKey, 0) : 0;
}

// With free_x_rewards at 3, counts of 0, 1 and 2 still allow a free use and 3 does not. Without
// the remote settings there are no free uses.
bool PopupResult::FreeUseLeft() const {
    const FirebaseController* remote = FirebaseController::instance;
    return remote && FreeUsesTaken() < remote->free_x_rewards;
}

int32_t PopupResult::MatchNumber() const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs ? prefs->GetInt(PrefKeys::kNumberMatchPlayedCount, 0) : 0;
}

// Compares the match number stored with the last payment to the current one. The key has to exist
// first, or a store that has never seen a payment could be mistaken for one that paid match 0.
bool PopupResult::Paid() const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs && prefs->Has(kResultPaidKey) && prefs->GetInt(kResultPaidKey) == MatchNumber();
}

// ---- Opening -----------------------------------------------------------------------------------

void PopupResult::Open() {
    if (opened_) {
        Log::Info(kTag, "the result is already shown");
        return;
    }
    opened_ = true;
    InitPopup();
    KeepClearOfNotch();
    const FirebaseController* remote = FirebaseController::instance;
    // Has to come after InitPopup, which decides isWin.
    if (isWin && remote && remote->isShowGiftResult == 1 && giftBox) {
        const ScoreController* score = ScoreController::instance;
        giftBox->StartGift(score ? score->playerScore : 0.f);
    }
    TweenHandle shown = PopupAnimation::Show(GetNode(), kOpenSound);
    // With no tween running there is no completion to wait for, so the next step is taken
    // directly. Otherwise the count-up and the buttons would never come.
    if (!shown.Active()) {
        AnimShowDone();
        return;
    }
    // The popup can be destroyed while its entrance is still playing, so the callback checks the
    // token before it uses this.
    shown.OnComplete([this, token = Token()] {
        if (!token.expired()) AnimShowDone();
    });
}

void PopupResult::KeepClearOfNotch() {
    // The card moves down by the notch, as far as the home bar below leaves room.
    const Device& device = GetRuntime().GetDevice();
    const float canvasHeight = device.CanvasHeight();
    // Measured downwards from the top of the canvas. With a canvas of 1920, a card 1600 high at y
    // 0 and a home bar of 60, the card ends at 960 + 800 = 1760 and room is 100. A notch of 80
    // then moves it by 80, a notch of 130 only by 100.
    const float cardBottom = canvasHeight / 2 - contentY_ + content->Rect().sizeDelta.y / 2;
    const float room = std::max(0.f, canvasHeight - device.HomeBarHeight() - cardBottom);
    // Worked out from the stored resting place and not from the current one, so repeated calls do
    // not add up.
    content->Rect().anchoredPosition.y = contentY_ - std::clamp(device.NotchHeight(), 0.f, room);
}

void PopupResult::InitPopup() {
    if (initialized_) return;
    initialized_ = true;
    Runtime& runtime = GetRuntime();
    const FirebaseController* remote = FirebaseController::instance;
    const GameController* game = GameController::instance;
    const ScoreController* score = ScoreController::instance;
    const GameManager* profile = GameManager::instance;

    // A negative reward, or no match controller, becomes 0. The popup then offers no multiplier
    // and its button says Continue.
    const int32_t rewardValue = game ? std::max(0, game->rewardValue) : 0;
    const std::string rewardType = game ? game->rewardType : std::string("SOFT");
    if (auto c = CurrencyFromName(rewardType)) {
        currency = *c;
    } else {
        Log::Warn(kTag, "the match reward's currency '", rewardType, "' is unknown; it is paid in cash");
        currency = Currency::Soft;
    }
    if (SpriteLibrary* sprites = runtime.sprites) {
        SetSprite(rewardIcon, sprites->Get(CurrencyIcon(currency)));
        SetSprite(x3Icon, sprites->Get(CurrencyIcon(currency)));
    }

    // Winner and loser.
    const float playerScore = score ? score->playerScore : 0.f;
    const float competitorScore = score ? score->competitorScore : 0.f;
    // A tie is a win for the player. This has to agree with the test in GradingScoreAnim::Grading,
    // which has already applied the result and the streaks.
    isWin = !(playerScore < competitorScore);
    const std::string playerName = profile ? profile->playerName : std::string(GameManager::kUnloadedName);
    const std::string competitorName = profile ? profile->competitorName : std::string();
    const SpritePtr playerAvatar = profile ? profile->playerAvatar : nullptr;
    const SpritePtr competitorAvatar = profile ? profile->competitorAvatar : nullptr;
    // The two sides of the card stand for winner and loser, not for player and competitor, so
    // names, pictures and scores change places between the branches.
    if (isWin) {
        SetSprite(banner, spriteWinLost[0]);
        SetText(txtBanner, "YOU WIN!");
        rewardCurrency = rewardValue;
        SetText(txtTrophy, "+1");
        SetText(txtWinnerName, playerName);
        SetSprite(winnerAvatar, playerAvatar);
        SetText(txtWinnerScore, std::to_string(WholeScore(playerScore)));
        SetText(txtLoserName, competitorName);
        SetSprite(loserAvatar, competitorAvatar);
        SetText(txtLoserScore, std::to_string(WholeScore(competitorScore)));
    } else {
        SetSprite(banner, spriteWinLost[1]);
        SetText(txtBanner, "YOU LOSE");
        // Without the remote settings a lost match pays a quarter: a reward of 200 becomes 50.
        rewardCurrency = LossReward(remote ? remote->lost_percent_softCurrency : 0.25, rewardValue);
        SetText(txtTrophy, "+0");
        SetText(txtWinnerName, competitorName);
        SetSprite(winnerAvatar, competitorAvatar);
        SetText(txtWinnerScore, std::to_string(WholeScore(competitorScore)));
        SetText(txtLoserName, playerName);
        SetSprite(loserAvatar, playerAvatar);
        SetText(txtLoserScore, std::to_string(WholeScore(playerScore)));
    }
    SetText(txtReward, "+0");
    SetText(txtClose, rewardCurrency > 0 ? "Claim" : "Continue");

    // The offer: the arrow's zones, and the multiplied reward of the remote factor.
    arrowResult->Init(rewardCurrency);
    // This fills only the label, so a reward of 50 with the factor 3 reads 150. ApplyMultiplier
    // takes its factor from arrowResult instead.
    const float factor = remote ? remote->multiply_ads_softCurrency : 3.f;
    SetText(txtMultiplyReward, std::to_string(WholeReward(static_cast<double>(rewardCurrency) * factor)));
    SoundController::PlaySFX(runtime, isWin ? "you_win" : "you_lose");

    // The road-map prize of the (new) level, and the level strip.
    const int32_t level = runtime.prefs ? runtime.prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    // The prize is read from trophyAnim on the next line, so Init has to run first. HidePopup uses
    // it later to decide whether a level prize follows.
    trophyAnim->Init(level, profile ? profile->roadMapData : std::nullopt);
    roadMapPrize = trophyAnim->prize;

    // Only an explicit 0 switches to the fixed offer; when the remote settings are missing, the
    // arrow stays.
    if (remote && remote->isSelectXRewardResult == 0) arrowResult->ShowFixedOffer();

    // The buttons come with the end of the count-up.
    Show(&btnX3->GetNode(), false);
    Show(&btnClose->GetNode(), false);
    Show(txtX ? &txtX->GetNode() : nullptr, false);
    Show(currencyBars, false);
    // Parked at the hidden position, so that the slide in Payout has somewhere to come from.
    if (currencyBars) currencyBars->Rect().anchoredPosition.y = kBarsHiddenY;
}

void PopupResult::AnimShowDone() {
    SoundController::PlaySFX(GetRuntime(), kCurrencySound);
    if (animatorCurrencyReward) animatorCurrencyReward->Play(kShowRewardClip);
    SetText(txtReward, "+0");
    StartCount(0);
    // Only a win earns a trophy, so nothing flies after a loss. trophyAnim needs no test, as
    // Attach fails without one.
    if (isWin && trophyIcon) trophyAnim->FlyFrom(*trophyIcon);
}

// ---- The count-up ------------------------------------------------------------------------------

void PopupResult::StartCount(int32_t from) {
    countFrom_ = from;
    countStep_ = 0;
    countTime = 0;
    currentIncreaseReward = static_cast<float>(from);
    // The first count starts at 0 and the one after the multiplier at the old reward. Going from
    // 50 to 150 therefore shares 100 out over kCountSteps steps.
    numberIncrease = static_cast<float>(rewardCurrency - from) / kCountSteps;
    isRunIncrease = true;
    // With nothing to add, EndCount runs inside this very call, so callers have to set the state
    // it reads beforehand.
    if (rewardCurrency <= from) EndCount();  // nothing to count
}

void PopupResult::Update() {
    if (!isRunIncrease) return;
    countTime += GetRuntime().GetClock().DeltaTime();
    // The count moves in fixed steps whatever the frame rate. A frame as long as two and a half
    // steps takes two and keeps the half for the next one. The flag is tested again each time
    // because EndCount clears it inside the loop.
    while (isRunIncrease && countTime >= kCountStepSeconds) {
        countTime -= kCountStepSeconds;
        ++countStep_;
        currentIncreaseReward = std::min(static_cast<float>(rewardCurrency), currentIncreaseReward + numberIncrease);
        // Adding a fraction many times can end slightly below the target, so the last step is set
        // to the exact reward.
        if (countStep_ >= kCountSteps) currentIncreaseReward = static_cast<float>(rewardCurrency);
        SetText(txtReward, "+" + std::to_string(static_cast<int64_t>(currentIncreaseReward)));
        if (currentIncreaseReward >= static_cast<float>(rewardCurrency)) EndCount();
    }
}

void PopupResult::EndCount() {
    isRunIncrease = false;
    currentIncreaseReward = static_cast<float>(rewardCurrency);
    // Printed from the integer and not from the running float, which cannot hold every whole
    // number above 16777216.
    SetText(txtReward, "+" + std::to_string(rewardCurrency));
    if (animatorCurrencyReward) animatorCurrencyReward->Play(kDoneRewardClip);
    if (shine && rewardCurrency > 0) {
        shine->GetNode().SetActive(true);
        shine->Play(kShineClip);
    }
    // EndCount runs after the first count and again after the multiplied one. This branch keeps
    // the second run from offering the multiplier again.
    if (isX3) {
        // The multiplied reward is in: only the claim is left, in the middle.
        Node& close = btnClose->GetNode();
        close.Rect().anchoredPosition.x = 0;
        btnClose->interactable = !closing_;
        PopupAnimation::Grow(close, kButtonGrowSeconds);
        return;
    }
    SetUpMultiplyButton();
    if (animator) animator->Play(kDoneResultClip);
}

// ---- The multiplier ----------------------------------------------------------------------------

void PopupResult::SetUpMultiplyButton() {
    // Runs at the end of the first count, and again when a payment fails without a multiplier, so
    // it sets every part of the offer anew and does not rely on how the last call left it.
    Node& close = btnClose->GetNode();
    close.SetActive(true);
    btnClose->interactable = !closing_;
    // Nothing to multiply: no offer, the claim alone in the middle.
    if (rewardCurrency <= 0) {
        Show(&btnX3->GetNode(), false);
        Show(XReward, false);
        close.Rect().anchoredPosition.x = 0;
        return;
    }
    Show(&btnX3->GetNode(), true);
    auto* image = btnX3->GetNode().Get<UIImage>();
    btnX3->interactable = !closing_ && !multiplying_;
    // The offers are tried in a fixed order: a free use first, then a rewarded video, and last the
    // disabled look.
    if (FreeUseLeft()) {
        SetSprite(image, spriteX3);
        Show(adMark, false);
        Show(noAdMark, false);
        return;
    }
    const IronsourceController* ads = IronsourceController::instance;
    if (ads && ads->RewardedVideoAvailable()) {
        SetSprite(image, spriteX3);
        Show(adMark, true);
        Show(noAdMark, false);
        // Logged only where a video is really on offer, so free uses and the disabled look do not
        // count as prompts.
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::XCash);
        return;
    }
    // Only the look is disabled. The button still takes taps, because a video may have arrived by
    // then; OnClickX3 asks again and shows the hint if there is none.
    SetSprite(image, spriteX3Disable);
    Show(adMark, false);
    Show(noAdMark, true);
}

void PopupResult::OnClickX3() {
    // Turns the tap away while a video is pending, after the reward has been multiplied, and once
    // it has been claimed.
    if (multiplying_ || isX3 || closing_) return;
    multiplying_ = true;
    btnX3->interactable = false;
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    // Stopped before XReward is read, so the number shown now is also the one ApplyMultiplier
    // uses, even when a video comes in between.
    arrowResult->StopArrow();
    SetText(txtX, "x" + std::to_string(arrowResult->XReward));
    if (txtX) PopupAnimation::Grow(txtX->GetNode(), kGrowXSeconds);

    // Asked again at the tap, since the answer may have changed after the button was drawn. If the
    // free use cannot be saved, the tap ends here and does not go on to a video.
    if (FreeUseLeft()) {
        if (!ApplyMultiplier(true)) GiveMultiplyBack();
        return;
    }
    IronsourceController* ads = IronsourceController::instance;
    if (!ads || !ads->RewardedVideoAvailable()) {
        // No video now: the hint, the reward as it was; a later tap may find one.
        if (toolTips) toolTips->Init();
        GiveMultiplyBack();
        return;
    }
    // The outcome arrives later through one of the two callbacks. multiplying_ stays set until
    // then, and both lead to a place that clears it.
    ads->ShowRewardedAd(
        RewardedState::X_Cash, RewardedPlacementName::XCash, *this,
        [this] {
            if (!ApplyMultiplier(false)) GiveMultiplyBack();
        },
        [this] { GiveMultiplyBack(); });
}

bool PopupResult::ApplyMultiplier(bool freeUse) {
    if (isX3) return false;
    // The claim button is still live while a video is pending. A multiplier that arrives after the
    // claim must not change an amount that is already being paid.
    if (closing_) {
        Log::Warn(kTag, "the reward was claimed before the multiplier came; it stays as claimed");
        return false;
    }
    if (freeUse) {
        Prefs* prefs = GetRuntime().prefs;
        const int32_t taken = FreeUsesTaken();
        // The use is recorded before the reward grows. If the save fails, the reward stays as it
        // is, so an unrecorded use is never granted.
        if (!prefs || !prefs->Transaction([taken](Prefs& p) {
                p.SetInt(kFreeXRewardsKey, taken + 1);
                return true;
            })) {
            Log::Error(kTag, "the free multiplier use could not be saved; the reward stays as it was");
            return false;
        }
    }
    // Set before StartCount, because EndCount reads it to choose between the full set of buttons
    // and the claim alone.
    isX3 = true;
    multiplying_ = false;
    Show(&btnX3->GetNode(), false);
    SoundController::PlaySFX(GetRuntime(), kCurrencySound);
    const int32_t old = rewardCurrency;
    rewardCurrency = ArrowResult::Multiplied(old, arrowResult->XReward);
    // Hidden before the count starts: if there is nothing to add, StartCount ends at once and
    // EndCount brings the button back, which a later hide would undo.
    Show(&btnClose->GetNode(), false);
    StartCount(old);

    // Free uses and watched videos are both reported here, as event or normal match.
    if (AdjustManager* adjust = AdjustManager::instance) {
        const std::string topic = LoadDataController::CurrentTopicName();
        if (LoadDataController::IsEventMatch())
            adjust->PushEvent_Event_x3_cash(topic);
        else
            adjust->PushEvent_Normal_x3_cash(topic);
    }
    return true;
}

void PopupResult::GiveMultiplyBack() {
    multiplying_ = false;
    // The flag is always cleared, but the button wakes up only if the reward was neither
    // multiplied nor claimed, since a failed video may report back after the claim.
    if (!isX3 && !closing_) btnX3->interactable = true;
}

// ---- Claiming ----------------------------------------------------------------------------------

void PopupResult::OnClickClose() {
    // Only a failed payment clears closing_ again, so further taps are ignored while Payout runs
    // and after it has paid.
    if (closing_) return;
    closing_ = true;
    btnClose->interactable = false;
    btnX3->interactable = false;
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    Show(&btnClose->GetNode(), false);
    Show(&btnX3->GetNode(), false);
    arrowResult->StopArrow();
    StartRoutine(Payout());
}

void PopupResult::HideBars() {
    if (!currencyBars || !currencyBars->ActiveSelf()) return;
    // Out of sight and out of the coins' way: a hidden bar is no bar to fly to.
    Node* bars = currencyBars;
    // Stops a slide that is still running where it stands, so that two tweens do not pull the bars
    // in different directions.
    GetRuntime().GetTweens().Kill(bars, false);
    AnchorMoveY(bars, kBarsHiddenY, kBarsSeconds).OnComplete([bars] { bars->SetActive(false); });
}

// Brings in the currency bars, pays, and then either plays the gift clip or leaves. The claim is
// settled at the Pay call; a failure there undoes closing_ and ends the routine early.
Routine PopupResult::Payout() {
    Runtime& runtime = GetRuntime();
    if (currencyBars) {
        currencyBars->SetActive(true);
        GetRuntime().GetTweens().Kill(currencyBars, false);
        // The coin aims at the bars where they stop.
        co_await AnchorMoveY(currencyBars, kBarsShownY - runtime.GetDevice().NotchHeight(), kBarsSeconds);
    }
    co_await Wait(kBeforePaySeconds);

    // Guards against paying the same match twice, for instance when its result comes up again
    // after the payment has been stored.
    if (Paid()) {
        Log::Warn(kTag, "the result of match ", MatchNumber(), " was paid already; nothing more is paid");
    } else {
        // Copied into locals and captured by value, so the stored amount and match number are
        // those of this moment.
        const int32_t amount = rewardCurrency;
        const int32_t match = MatchNumber();
        const char* counter = currency == Currency::Soft ? PrefKeys::kEarnXxxSoftCurrency : PrefKeys::kEarnXxxHardCurrency;
        RewardPayment payment{currency, amount, Placement(), [amount, match, counter](Prefs& p) {
                                  // Added up in 64 bits and then capped, so 2147483600 plus 100 is
                                  // stored as 2147483647 and does not wrap round to a negative
                                  // number.
                                  const int64_t earned = static_cast<int64_t>(p.GetInt(counter, 0)) + amount;
                                  p.SetInt(counter, static_cast<int32_t>(std::min<int64_t>(earned, std::numeric_limits<int32_t>::max())));
                                  // Written in the same callback as the earnings, so the mark and
                                  // the counter are stored together. A reward of 0 takes this way
                                  // too and marks its match as paid.
                                  p.SetInt(kResultPaidKey, match);
                              }};
        if (!RewardPayout::Pay(payment, rewardIcon ? &rewardIcon->GetNode() : nullptr)) {
            // Nothing was paid: the buttons come back for another try.
            closing_ = false;
            HideBars();
            // A multiplied reward cannot be multiplied again, so only the claim returns. Otherwise
            // SetUpMultiplyButton restores both buttons, which works only because closing_ was
            // cleared first.
            if (isX3) {
                btnClose->GetNode().SetActive(true);
                btnClose->interactable = true;
            } else {
                SetUpMultiplyButton();
            }
            co_return;
        }
        // Silent when the reward is 0, although the payment step has still run.
        if (amount > 0) SoundController::PlaySFX(runtime, kClaimSound);
    }
    co_await Wait(kAfterPaySeconds);

    const FirebaseController* remote = FirebaseController::instance;
    // Without a gift box to show (none configured) the result goes straight on.
    if (isWin && remote && remote->isShowGiftResult == 1 && giftBox && giftBox->HasGiftBox() && animator &&
        animator->HasClip(kWinGiftClip)) {
        // The gift box pays into the bars too: they stay until it is done (FinishAfterGift).
        animator->Play(kWinGiftClip);
        // The routine ends with the popup still open. It leaves only when FinishAfterGift or
        // HidePopup is called, so the gift path has to end in one of them.
        co_return;
    }
    HideResult();
}

// ---- The gift box ------------------------------------------------------------------------------

void PopupResult::PlayParticleGlow() {
    if (!particleGlow) return;
    particleGlow->GetNode().SetActive(true);
    particleGlow->Play();
}

void PopupResult::HideParticleGlow() {
    if (particleGlow) particleGlow->Stop(false);
}

// Called by a clip through the hook bound in Attach, so the clip's timing decides when the gift
// box moves.
void PopupResult::IncreasePercentGift() {
    if (giftBox) giftBox->IncreaseScoreGift();
}

void PopupResult::FinishAfterGift() { HideResult(); }

// ---- Leaving -----------------------------------------------------------------------------------

void PopupResult::HideResult() {
    // Several paths lead here: the end of Payout, the gift box and HidePopup itself. Only the
    // first one starts the closing animation.
    if (hiding_ || hidden_) return;
    hiding_ = true;
    HideParticleGlow();
    HideBars();  // they belong to the popup and go with it
    TweenHandle closing = PopupAnimation::Close(GetNode(), [this, token = Token()] {
        if (!token.expired()) HidePopup();
    });
    // Without a running animation the last step is taken directly. If the callback has run as
    // well, hidden_ lets only the first call through.
    if (!closing.Active()) HidePopup();
}

void PopupResult::HidePopup() {
    if (hidden_) return;
    // Called while still shown (the gift box's continue): the popup goes with its animation first.
    if (!hiding_ && GetNode().ActiveSelf()) {
        // HideResult sets hiding_, so when it comes back to HidePopup this branch is skipped and
        // the two do not call each other endlessly.
        HideResult();
        return;
    }
    hidden_ = true;
    GetNode().SetActive(false);
    const Prefs* prefs = GetRuntime().prefs;
    const FirebaseController* remote = FirebaseController::instance;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    // The stored level has to match exactly, so the question comes at that one level and not at
    // those above it.
    const bool askRating = isWin && remote && level == remote->levelShowRatePanel;
    // A level prize goes first and takes the rating question along, so the two panels do not open
    // on top of each other.
    if (isWin && roadMapPrize) {
        OpenLevelPrize(*roadMapPrize, askRating);
        return;
    }
    if (askRating) ShowRatePanel();
    // Reached only without a level prize; with one, OpenLevelPrize sees to the buttons.
    if (UIController* ui = UIController::instance) ui->ShowBottomButton();
}

void PopupResult::ShowRatePanel() {
    if (RateUsController* rate = RateUsController::instance)
        rate->ShowRateUs();
    else
        Log::Warn(kTag, "the match screen has no rate-us panel");
}

void PopupResult::OpenLevelPrize(const RoadMapPrize& prize, bool thenRate) {
    // The one announcement of a level prize after a win: the level strip only grows its marker.
    RoadMapRewardPopup* popup = RoadMapRewardPopup::instance;
    // Without the prize popup the rating and the bottom buttons still follow, so the player is not
    // left on a screen with no way on.
    if (!popup) {
        Log::Warn(kTag, "level ", prize.level, " opens its level prize, but the screen has no level prize popup");
        if (thenRate) ShowRatePanel();
        if (UIController* ui = UIController::instance) ui->ShowBottomButton();
        return;
    }
    popup->trophyAnim = trophyAnim;
    // Cleared first because the prize popup is a shared instance and could still hold a callback
    // from an earlier use.
    popup->afterPrize = nullptr;
    if (thenRate)
        popup->afterPrize = [this, token = Token()] {
            // The prize popup may call this long after the result has closed, so the token is
            // checked before this is used.
            if (!token.expired()) ShowRatePanel();
        };
    popup->InitRewardPopup(prize);  // brings back the bottom buttons itself when it has nothing to show
}

}  // namespace vestara
