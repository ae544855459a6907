/*
 * Drives the prize wheel from the daily grant to the flying coin. Shown grants and loads the spin
 * state, then offers either the spin button or the ad button; an ad that rewards leads through
 * Get1MoreSpin back to the spin button. StartWheel settles the result and the payment first, so
 * Update only animates towards an outcome already fixed, and ShowCongratulationPanel ends the
 * turn. isSpin is true when the spin is used up, and isStarted blocks a new spin, an ad and
 * closing while the wheel turns. The held amount links the early payment to the late coin.
 */
#include "game/daily/PopupDailySpin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Button.h"
#include "engine/Ease.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/ParabolaController.h"
#include "game/common/PopupAnimation.h"
#include "game/common/RewardPayout.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/menu/MainMenuController.h"
#include "game/online/WorldTime.h"
#include "game/shell/PlayerPrefsX.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupDailySpin";
constexpr const char* kCashSprite = "currency/cash";
constexpr const char* kGemSprite = "currency/gem";
constexpr const char* kGuideText = "Spin the wheel for a daily prize!";
constexpr const char* kOfflineText = "No connection: the wheel turns again once the game is online.";
constexpr const char* kComeBackText = "Come back tomorrow for a free spin!";

void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void Show(Button* button, bool shown) {
    if (button) Show(&button->GetNode(), shown);
}
// Any other type counts as gems, for the icon and the payment alike.
bool IsCash(const DailySpinRewardData& sector) { return sector.reward_type == "SOFT"; }

}  // namespace

PopupDailySpin* PopupDailySpin::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupDailySpin");
    Node* wheelNode = bind.Node("content/wheel");
    Node* jackpotNode = bind.Node("content/wheel/jackpot");
    std::array<Sector, kSectors> found{};
    for (int i = 0; i < kSectors; ++i) {
        const std::string path = "content/wheel/sector" + std::to_string(i);
        Node* node = bind.Node(path);
        // A missing node is tolerated here because bind.Ok() is only checked after the whole
        // prefab has been searched. The position read now is the base for every later rotation.
        found[static_cast<size_t>(i)] = {node, bind.Get<UIImage>(path + "/icon"), bind.Get<UIText>(path + "/txtValue"),
                                         node ? node->Rect().anchoredPosition : Vec2{}};
    }
    auto* spin = bind.Get<Button>("content/btnSpin");
    auto* ads = bind.Get<Button>("content/btnSpinAds");
    auto* adsDisable = bind.Get<Button>("content/btnSpinAdsDisable");
    auto* close = bind.Get<Button>("content/btnClose");
    Node* titleNode = bind.Node("content/title");
    auto* guide = bind.Get<UIText>("content/txtGuide");
    auto* comeBack = bind.Get<UIText>("content/txtComeBack");
    Node* congrats = bind.Node("content/congratulation");
    auto* icon = bind.Get<UIImage>("content/congratulation/icon");
    auto* value = bind.Get<UIText>("content/congratulation/txtValue");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupDailySpin>() ? popup.Get<PopupDailySpin>() : popup.Add<PopupDailySpin>();
    self->wheel = wheelNode;
    self->jackpot = jackpotNode;
    self->sectors = found;
    self->btnSpin = spin;
    self->btnSpinAds = ads;
    self->btnSpinAdsDisable = adsDisable;
    self->btnClose = close;
    self->title = titleNode;
    self->txtGuide = guide;
    self->txtComeBack = comeBack;
    self->congratulation = congrats;
    self->rewardIcon = icon;
    self->txtReward = value;
    spin->onClick.Connect([self] { self->StartWheel(); }).Release();
    ads->onClick.Connect([self] { self->WatchAdSpin(); }).Release();
    close->onClick.Connect([self] { self->PopupClose(); }).Release();
    ButtonBack::Attach(popup, *close);
    return self;
}

// With weights {10, 0, 30} and a = 10 the running sums are 10, 10 and 40, so index 2 wins; a = 9
// gives index 0. Negative weights count as 0.
int PopupDailySpin::TurnWheel(const std::vector<int32_t>& ratios, int a, int previous) {
    int64_t sum = 0;
    for (size_t i = 0; i < ratios.size(); ++i) {
        sum += std::max<int32_t>(ratios[i], 0);
        if (sum > a) return static_cast<int>(i);
    }
    // With weights adding up to 60, draws from 60 upwards land here and repeat the previous
    // result.
    return previous;
}

// Time is clamped to the length of the turn, so a late frame cannot push the wheel past final.
// From 90 to 1935, the halfway point at 2 s is 1012.5 degrees.
float PopupDailySpin::AngleAt(float start, float final, float t) {
    const float x = std::clamp(t / maxLerpRotationTime, 0.f, 1.f);
    return start + (final - start) * std::clamp(SmootherStep(x), 0.f, 1.f);
}

// GrantDailySpin reads this text back through ParseSpinDate, so the order and the zero padding
// have to match what that accepts.
std::string PopupDailySpin::DateText(int64_t unix) {
    const CivilTime c = CivilFromUnix(unix);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", c.day, c.month, c.year);
    return text;
}

// Needs no popup instance. It does not move "LAST_SPIN" forward on a grant; Shown does that when
// the wheel is opened online.
bool PopupDailySpin::GrantDailySpin(Runtime& runtime) {
    Prefs* prefs = runtime.prefs;
    const WorldTime* time = WorldTime::instance;
    if (!prefs || !time || time->currentState != WorldTime::State::Success) return false;
    const std::string lastSpin = prefs->GetString(kLastSpinKey, kLastSpinDefault);
    std::optional<int64_t> last = MainMenuController::ParseSpinDate(lastSpin);
    if (!last) {
        Log::Warn(kTag, "LAST_SPIN '", lastSpin, "' is not a dd-MM-yyyy date; read as ", kLastSpinDefault);
        last = MainMenuController::ParseSpinDate(kLastSpinDefault);
    }
    const int64_t now = time->GetCurrentUnixTime();
    // A last opening after today (a moved clock, a bad value) reads as today.
    if (*last > WorldTime::RoundDownUnixTime(now)) {
        Log::Warn(kTag, "LAST_SPIN '", lastSpin, "' is after today; it becomes today");
        last = WorldTime::RoundDownUnixTime(now);
        prefs->SetString(kLastSpinKey, DateText(*last));
    }
    // If last is the start S of a day, now = S + kSecondsPerDay still gives nothing and one second
    // later grants. A date just pulled back to today always ends here.
    if (now <= *last + WorldTime::kSecondsPerDay) return false;
    // Both flags change in one transaction, so a grant is not left half saved.
    const bool ok = prefs->Transaction([](Prefs& p) {
        PlayerPrefsX::SetBool(p, kIsSpinKey, false);
        PlayerPrefsX::SetBool(p, kIsSpinAdsKey, false);
        return true;
    });
    return ok;
}

bool PopupDailySpin::Online() const {
    const WorldTime* time = WorldTime::instance;
    return time && time->currentState == WorldTime::State::Success;
}

void PopupDailySpin::SetBadge(bool shown) {
    if (MainMenuController* menu = MainMenuController::instance; menu && menu->spinBadge) Show(menu->spinBadge, shown);
}

void PopupDailySpin::ApplyAngle(float degrees) {
    if (wheel) wheel->localRotation = degrees;
    // The layout places children without their parent's turn; each sector is moved round with it
    // (its own turn adds to the wheel's).
    const float r = degrees * 3.14159265f / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    for (Sector& sector : sectors) {
        if (!sector.node) continue;
        // Each angle is worked out from the rest position and not from the current one, so
        // rounding does not build up over the frames. A sector resting at (0, 100) moves to (-100,
        // 0) at 90 degrees.
        const Vec2 p = sector.restPosition;
        sector.node->Rect().anchoredPosition = Vec2{p.x * c - p.y * s, p.x * s + p.y * c};
    }
    GetRuntime().MarkHierarchyDirty();
}

void PopupDailySpin::Open() {
    if (GetNode().ActiveSelf() && !closing_) return;
    closing_ = false;
    PopupAnimation::Show(GetNode());
}

void PopupDailySpin::Shown() {
    Runtime& runtime = GetRuntime();
    Prefs* prefs = runtime.prefs;
    // This has to come before the flags are read, and before "LAST_SPIN" is set to today further
    // down; with today's date already stored, no spin would be granted.
    GrantDailySpin(runtime);
    // With no store or no saved value the spin counts as used, so a free spin appears only after a
    // grant.
    isSpin = prefs ? PlayerPrefsX::GetBool(*prefs, kIsSpinKey, true) : true;
    isSpinAds = prefs ? PlayerPrefsX::GetBool(*prefs, kIsSpinAdsKey, true) : true;
    isMoreSpin = false;
    isStarted = false;
    adPending_ = false;
    const FirebaseController* remote = FirebaseController::instance;
    data = remote && remote->dailySpinData ? remote->dailySpinData->dailySpinRewardData : std::vector<DailySpinRewardData>{};
    if (data.size() != kSectors)
        Log::Warn(kTag, "the wheel has ", data.size(), " sectors configured instead of ", kSectors, "; the missing ones pay nothing");
    // Exactly kSectors entries from here on, so the sector loop and data[resultIndex] stay in
    // range; surplus entries are dropped.
    data.resize(kSectors);

    Show(btnSpinAds, false);
    Show(btnSpinAdsDisable, false);
    Show(btnSpin, false);
    Show(congratulation, false);
    Show(&txtComeBack->GetNode(), false);
    if (btnClose) btnClose->interactable = true;
    SpriteLibrary* sprites = runtime.sprites;
    for (int i = 0; i < kSectors; ++i) {
        const Sector& s = sectors[static_cast<size_t>(i)];
        const DailySpinRewardData& d = data[static_cast<size_t>(i)];
        if (s.txtValue) s.txtValue->SetText(std::to_string(d.value));
        if (s.icon && sprites) s.icon->sprite = sprites->Get(IsCash(d) ? kCashSprite : kGemSprite);
    }
    const bool jackpotOn = !remote || remote->isJackpot != 0;
    Show(jackpot, jackpotOn);
    if (sectors[0].txtValue) sectors[0].txtValue->color = jackpotOn ? Color{0.55f, 0.16f, 0.38f, 1} : Color::White();
    // startAngle survives from the last turn, so a reopened wheel rests where it stopped.
    ApplyAngle(startAngle);

    if (!Online()) {
        if (txtGuide) txtGuide->SetText(kOfflineText);
    } else {
        if (txtGuide) txtGuide->SetText(kGuideText);
        if (isSpin) {
            SpinAdsShow();
        } else {
            PopupAnimation::Grow(btnSpin->GetNode(), kGrowSeconds);
            btnSpin->interactable = true;
        }
        // Written only on the online path, since the date must come from the server's clock.
        if (prefs) prefs->SetString(kLastSpinKey, DateText(WorldTime::instance->GetCurrentUnixTime()));
    }
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent("spin_open", {});
    // An ad may finish loading while the popup is open. The offer is then refreshed, but not
    // during a turn, during an ad, or while a spin is still unused.
    rewardLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] {
        if (!isStarted && isSpin && Online() && !adPending_) SpinAdsShow();
    });
}

void PopupDailySpin::Hidden() {
    Behaviour::Hidden();
    rewardLoaded_.Disconnect();
    ReleaseHeld();
}

void PopupDailySpin::StartWheel() {
    if (isStarted || isSpin || !btnSpin || !btnSpin->interactable || closing_ || !Online()) return;
    Runtime& runtime = GetRuntime();
    // Acts once: the button goes at the first tap, the close button waits for the wheel.
    btnSpin->interactable = false;
    if (btnClose) btnClose->interactable = false;
    ScaleTo(&btnSpin->GetNode(), 0, kShrinkSeconds, Ease::InBack).OnComplete([node = &btnSpin->GetNode(), token = Token()] {
        // The popup may be gone before the shrink ends; the token guards the captured node.
        if (!token.expired()) node->SetActive(false);
    });

    // Draw, and pay with the spin marked used, before the wheel turns.
    std::vector<int32_t> ratios;
    for (const DailySpinRewardData& d : data) ratios.push_back(d.ratio);
    // resultIndex goes in as the fallback and comes out as the result, so a draw beyond the
    // weights keeps the last sector.
    resultIndex = TurnWheel(ratios, runtime.Random().gameplay.Range(0, 100), resultIndex);
    const DailySpinRewardData& prize = data[static_cast<size_t>(resultIndex)];
    const Currency currency = IsCash(prize) ? Currency::Soft : Currency::Hard;
    // The callback stores isSpin together with the payment, so a paid prize and a used spin are
    // saved as one. A negative value pays 0.
    const RewardPayment payment{currency, std::max(prize.value, 0), kPlacement, [](Prefs& p) { PlayerPrefsX::SetBool(p, kIsSpinKey, true); }};
    if (!RewardPayout::Pay(payment, nullptr)) {
        Log::Error(kTag, "the spin could not be paid; the wheel does not turn");
        btnSpin->interactable = true;
        if (btnClose) btnClose->interactable = true;
        return;
    }
    // The balance is already paid, so the bars are told to leave this amount out until
    // ReleaseHeld; otherwise they would give the prize away before the wheel stops.
    held_ = payment.amount;
    heldCurrency_ = currency;
    ParabolaController::HoldBack(currency, held_);
    isSpin = true;
    SetBadge(false);
    // A spin earned by an ad does not send this event.
    if (!isMoreSpin)
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent("spin_out_of_turn", {});
    Show(congratulation, false);
    // Sector 3 gives 3 * 45 + 5 * 360 = 1935. The target is absolute, so the distance depends on
    // where the wheel rests: from 315 to sector 0 it covers 1800 - 315 = 1485 degrees.
    finalAngle = static_cast<float>(resultIndex) * kSectorAngle + fullCircles * 360.f;
    currentLerpRotationTime = 0;
    lastTick_ = startAngle;
    isStarted = true;
}

void PopupDailySpin::Update() {
    if (!isStarted) return;
    currentLerpRotationTime += GetRuntime().GetClock().DeltaTime();
    bool done = false;
    if (currentLerpRotationTime >= maxLerpRotationTime || angle == finalAngle) {
        currentLerpRotationTime = maxLerpRotationTime;
        done = true;
    }
    angle = AngleAt(startAngle, finalAngle, currentLerpRotationTime);
    ApplyAngle(angle);
    // One frame can cross several sectors. With lastTick_ at 90 and angle at 190, it plays two
    // sounds and leaves lastTick_ at 180.
    while (angle - lastTick_ >= kSectorAngle) {
        lastTick_ += kSectorAngle;
        SoundController::PlaySFX(GetRuntime(), "spin");
    }
    if (!done) return;
    isStarted = false;
    // Brings the angle back into one circle, 1935 to 135, which looks the same and serves as the
    // start of the next turn.
    startAngle = std::fmod(finalAngle, 360.f);
    angle = startAngle;
    ApplyAngle(angle);
    ShowCongratulationPanel();
}

void PopupDailySpin::ShowCongratulationPanel() {
    const DailySpinRewardData& prize = data[static_cast<size_t>(resultIndex)];
    Show(congratulation, true);
    SoundController::PlaySFX(GetRuntime(), "confetti");
    if (txtReward) txtReward->SetText("+" + std::to_string(prize.value));
    if (rewardIcon && GetRuntime().sprites) rewardIcon->sprite = GetRuntime().sprites->Get(IsCash(prize) ? kCashSprite : kGemSprite);
    // Paid at the start; the coin only animates.
    ReleaseHeld();
    if (prize.value > 0 && rewardIcon)
        ParabolaController::Launch(rewardIcon->GetNode(), IsCash(prize) ? Currency::Soft : Currency::Hard, prize.value, kPlacement);
    if (btnClose) btnClose->interactable = true;
    SpinAdsShow();
}

void PopupDailySpin::ReleaseHeld() {
    ParabolaController::Release(heldCurrency_, held_);
    // Clearing the amount makes repeated calls harmless: the congratulation panel, Hidden and
    // Destroyed all end up here, and only the first has something to give back.
    held_ = 0;
}

void PopupDailySpin::Destroyed() { ReleaseHeld(); }

void PopupDailySpin::SpinAdsShow() {
    const IronsourceController* ads = IronsourceController::instance;
    const bool ready = ads && ads->RewardedVideoAvailable();
    // Both twins are hidden first, so a change in ad availability never leaves the two visible
    // together.
    Show(btnSpinAds, false);
    Show(btnSpinAdsDisable, false);
    Button* shown = ready ? btnSpinAds : btnSpinAdsDisable;
    if (shown) PopupAnimation::Grow(shown->GetNode(), kGrowSeconds);
    if (btnSpinAds) btnSpinAds->interactable = ready;
    if (txtComeBack) {
        txtComeBack->SetText(kComeBackText);
        Show(&txtComeBack->GetNode(), true);
    }
    if (ready)
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::Spin);
}

void PopupDailySpin::WatchAdSpin() {
    // An ad is offered only once the current spin is used, so extra spins cannot pile up.
    if (adPending_ || isStarted || !isSpin || closing_ || !Online()) return;
    IronsourceController* ads = IronsourceController::instance;
    if (!ads || !ads->RewardedVideoAvailable()) {
        SpinAdsShow();
        return;
    }
    // Also keeps the OnRewardLoaded handler from bringing the ad button back while the ad is
    // running.
    adPending_ = true;
    if (btnSpinAds) btnSpinAds->interactable = false;
    isSpinAds = true;
    if (Prefs* prefs = GetRuntime().prefs) PlayerPrefsX::SetBool(*prefs, kIsSpinAdsKey, true);
    ads->ShowRewardedAd(
        RewardedState::More_Spin, RewardedPlacementName::Spin, *this, [this] { Get1MoreSpin(); },
        [this] {
            Log::Info(kTag, "the spin ad ended without a reward; no spin");
            adPending_ = false;
            SpinAdsShow();
        });
}

void PopupDailySpin::Get1MoreSpin() {
    adPending_ = false;
    isSpin = false;
    isMoreSpin = true;
    // Saved at once, so an earned spin that is not taken is still there when Shown next reads the
    // flag.
    if (Prefs* prefs = GetRuntime().prefs) PlayerPrefsX::SetBool(*prefs, kIsSpinKey, false);
    SetBadge(true);
    Show(btnSpinAds, false);
    Show(btnSpinAdsDisable, false);
    Show(&txtComeBack->GetNode(), false);
    if (btnSpin) {
        PopupAnimation::Grow(btnSpin->GetNode(), kGrowSeconds);
        btnSpin->interactable = true;
    }
}

void PopupDailySpin::PopupClose() {
    // The wheel cannot be closed in mid-turn, which lets the prize be shown and the held amount
    // released first.
    if (isStarted || closing_ || !GetNode().ActiveSelf()) return;
    closing_ = true;
    PopupAnimation::Close(GetNode(), [this, token = Token()] {
        if (!token.expired()) closing_ = false;
    });
}

}  // namespace vestara
