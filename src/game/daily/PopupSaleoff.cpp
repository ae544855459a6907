/*
 * Each showing of the popup resets the ad state, subscribes to newly loaded ads and picks what to
 * display from SaleoffController's status: running, open or ended. A tap on the watch button shows
 * a rewarded ad; its reward goes to SaleoffController::CountVideo, whose answer decides whether
 * the popup refreshes or closes. Update redraws the countdown about once a second, from the server
 * time. Two flags guard the taps: adPending_ holds while an ad is out, and closing_ while the hide
 * animation plays.
 */
#include "game/daily/PopupSaleoff.h"

#include <cstdio>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/daily/ButtonSaleoff.h"
#include "game/daily/SaleoffController.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "PopupSaleoff";

// Calls SetActive only on a real change, so the frequent refreshes do not switch a node that is
// already in the wanted state.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void Show(Button* button, bool shown) {
    if (button) Show(&button->GetNode(), shown);
}
// Pads to two digits but never cuts: 5 gives "05" and 123 gives "123", so a sale with 100 days or
// more left still shows its full day count.
std::string Two(int64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(v));
    return text;
}

}  // namespace

// Every path is looked up before the component is added, so a prefab with a missing node gives
// null and no half-bound popup.
PopupSaleoff* PopupSaleoff::Attach(Node& popup) {
    PrefabBinder bind(popup, "PopupSaleoff");
    auto* percent = bind.Get<UIText>("content/txtPercent");
    auto* minutes = bind.Get<UIText>("content/minutes/txtMinutes");
    auto* message = bind.Get<UIText>("content/txtMessage");
    Node* timerNode = bind.Node("content/timer");
    auto* day = bind.Get<UIText>("content/timer/txtDayBox/txtDay");
    auto* hour = bind.Get<UIText>("content/timer/txtHourBox/txtHour");
    auto* minute = bind.Get<UIText>("content/timer/txtMinuteBox/txtMinute");
    auto* second = bind.Get<UIText>("content/timer/txtSecondBox/txtSecond");
    Node* actionNode = bind.Node("content/action");
    auto* watch = bind.Get<Button>("content/action/btnWatch");
    auto* watchTitle = bind.Get<UIText>("content/action/btnWatch/txtTitle");
    auto* watchProgress = bind.Get<UIText>("content/action/btnWatch/txtProgress");
    auto* disable = bind.Get<Button>("content/action/btnWatchDisable");
    auto* disableTitle = bind.Get<UIText>("content/action/btnWatchDisable/txtTitle");
    auto* disableProgress = bind.Get<UIText>("content/action/btnWatchDisable/txtProgress");
    auto* close = bind.Get<Button>("content/btnClose");
    auto* frameImage = bind.Get<UIImage>("content");
    auto* titleImage = bind.Get<UIImage>("content/title");
    auto* ropeLeftImage = bind.Get<UIImage>("content/ropeLeft");
    auto* ropeRightImage = bind.Get<UIImage>("content/ropeRight");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = popup.Get<PopupSaleoff>() ? popup.Get<PopupSaleoff>() : popup.Add<PopupSaleoff>();
    self->frame = frameImage;
    self->title = titleImage;
    self->ropeLeft = ropeLeftImage;
    self->ropeRight = ropeRightImage;
    self->txtPercent = percent;
    self->txtMinutes = minutes;
    self->txtMessage = message;
    self->timer = timerNode;
    self->txtDay = day;
    self->txtHour = hour;
    self->txtMinute = minute;
    self->txtSecond = second;
    self->action = actionNode;
    self->btnWatch = watch;
    self->txtWatchTitle = watchTitle;
    self->txtWatchProgress = watchProgress;
    self->btnWatchDisable = disable;
    self->txtDisableTitle = disableTitle;
    self->txtDisableProgress = disableProgress;
    self->btnClose = close;
    watch->onClick.Connect([self] { self->WatchVideo(); }).Release();
    close->onClick.Connect([self] { self->Close(); }).Release();
    ButtonBack::Attach(popup, *close);
    return self;
}

// An active popup is let through only while it is closing, so a call during the hide animation
// shows it again; on a popup that is simply open the call does nothing.
void PopupSaleoff::Open() {
    if (GetNode().ActiveSelf() && !closing_) return;
    closing_ = false;
    PopupAnimation::Show(GetNode());
}

// closing_ stays set until the animation's callback runs; meanwhile it blocks a second close and,
// in WatchVideo, a new ad. The callback checks the token first because the popup may be gone by
// then.
void PopupSaleoff::Close() {
    if (!GetNode().ActiveSelf() || closing_) return;
    closing_ = true;
    PopupAnimation::Close(GetNode(), [this, token = Token()] {
        if (!token.expired()) closing_ = false;
    });
}

void PopupSaleoff::LoadArt() {
    const FirebaseController* remote = FirebaseController::instance;
    LoadDataController* loader = LoadDataController::instance;
    // The flag is set only when the sale's config and the loader are both there, so an opening
    // that comes too early tries again at the next one. After that nothing is requested twice,
    // even if a load failed.
    if (artRequested_ || !remote || !remote->saleOff || !loader) return;
    artRequested_ = true;
    // The sale's own pictures from the content server; a missing one keeps the shipped picture.
    auto load = [this, loader](const std::string& file, std::vector<UIImage*> images) {
        if (file.empty()) return;
        // The file name and the image list are captured by value because the answer may come after
        // this lambda has returned; the binding ties the callback to the popup's lifetime, since
        // it writes to the popup's images.
        loader->LoadSprite(file, 0, GetLifetime().Bind<SpritePtr>([file, images](SpritePtr sprite) {
            if (!sprite) {
                Log::Warn(kTag, "Not Exits: ", file);
                return;
            }
            for (UIImage* image : images)
                if (image) image->sprite = sprite;
        }));
    };
    load(remote->saleOff->url_frame, {frame});
    load(remote->saleOff->url_title, {title});
    load(remote->saleOff->url_rope, {ropeLeft, ropeRight});
}

void PopupSaleoff::Shown() {
    LoadArt();
    // A flag left over from an earlier showing would keep the watch button disabled, so each
    // showing starts without a pending ad.
    adPending_ = false;
    if (btnClose) btnClose->interactable = true;
    // An ad that finishes loading while the popup is up swaps the disabled button for the live one
    // without a reopening.
    rewardLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] { RefreshWatch(); });
    Init();
}

void PopupSaleoff::Hidden() {
    Behaviour::Hidden();
    rewardLoaded_.Disconnect();
}

void PopupSaleoff::Init() {
    const FirebaseController* remote = FirebaseController::instance;
    const std::optional<SaleOff> sale = SaleoffController::UsableSale(remote ? remote->saleOff : std::nullopt);
    // Without a usable sale the two texts keep what they had; the status below is then kNoSale,
    // which takes the ended branch.
    if (sale) {
        if (txtPercent) txtPercent->SetText(SaleoffController::PercentText(sale->discount_ratio));
        if (txtMinutes) txtMinutes->SetText(std::to_string(sale->minutes_off));
    }
    const DataSaleoff data = SaleoffController::GetDataSaleoff(GetRuntime());
    if (data.status == SaleoffController::kRunning) {
        Show(action, false);
        if (txtMessage) txtMessage->SetText("The discount is on!");
    } else if (data.status == SaleoffController::kOpen) {
        Show(action, true);
        if (txtMessage) txtMessage->SetText("");
        RefreshWatch();
    } else {
        Show(action, false);
        if (txtMessage) txtMessage->SetText(kEndedText);
    }
    // The comparison relies on the order of the status values: 1 (running) and 2 (open) show the
    // timer, 3 and 4 hide it.
    Show(timer, data.status <= SaleoffController::kOpen);
    sinceTick_ = 0;
    // Fills the digits at once instead of waiting for Update's first full second. It must come
    // after the branches above, because past the end date it overrides their message and hides
    // both areas.
    RefreshTimer();
}

void PopupSaleoff::RefreshWatch() {
    const FirebaseController* remote = FirebaseController::instance;
    const std::optional<SaleOff> sale = SaleoffController::UsableSale(remote ? remote->saleOff : std::nullopt);
    // The ad signals can call this in any status, so a hidden action area ends it here.
    if (!sale || !action || !action->ActiveSelf()) return;
    const IronsourceController* ads = IronsourceController::instance;
    const bool ready = !adPending_ && ads && ads->RewardedVideoAvailable();
    const std::string title = "Watch " + std::to_string(sale->video_number) + " videos to join";
    const int32_t watched = GetRuntime().prefs ? GetRuntime().prefs->GetInt(SaleoffController::kNumberVideoWatchedKey, 0) : 0;
    const std::string progress = std::to_string(watched) + "/" + std::to_string(sale->video_number);
    for (UIText* t : {txtWatchTitle, txtDisableTitle})
        if (t) t->SetText(title);
    for (UIText* t : {txtWatchProgress, txtDisableProgress})
        if (t) t->SetText(progress);
    // Read before Show changes it: the prompt is logged when the button goes from hidden to live,
    // not at each refresh that finds it live already.
    const bool wasReady = btnWatch && btnWatch->GetNode().ActiveSelf();
    Show(btnWatch, ready);
    Show(btnWatchDisable, !ready);
    if (btnWatch) btnWatch->interactable = ready;
    if (ready && !wasReady)
        if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogAdRewardPrompt(RewardedPlacementName::SaleOff);
}

void PopupSaleoff::RefreshTimer() {
    const FirebaseController* remote = FirebaseController::instance;
    const std::optional<int64_t> now = SaleoffController::ServerNow();
    if (!remote || !remote->saleOff || !now) return;
    const int64_t r = static_cast<int64_t>(remote->saleOff->end_date) - *now;
    // A remainder of exactly 0 still draws 00:00:00; the ended text comes a second later.
    if (r < 0) {
        if (txtMessage) txtMessage->SetText(kEndedText);
        Show(action, false);
        Show(timer, false);
        return;
    }
    // Each unit is taken from what the larger one leaves. For r = 93784 that is 1 day, 7384 s left
    // for 2 hours, 184 s left for 3 minutes, and 4 seconds.
    if (txtDay) txtDay->SetText(Two(r / 86400));
    if (txtHour) txtHour->SetText(Two(r % 86400 / 3600));
    if (txtMinute) txtMinute->SetText(Two(r % 3600 / 60));
    if (txtSecond) txtSecond->SetText(Two(r % 60));
}

void PopupSaleoff::Update() {
    sinceTick_ += GetRuntime().GetClock().DeltaTime();
    if (sinceTick_ < 1) return;
    // The overshoot past one second is dropped, which adds no drift because RefreshTimer reads the
    // server time afresh.
    sinceTick_ = 0;
    RefreshTimer();
}

void PopupSaleoff::WatchVideo() {
    if (adPending_ || closing_) return;
    IronsourceController* ads = IronsourceController::instance;
    // The ad may have gone since the button was last drawn; the refresh then shows the disabled
    // twin.
    if (!ads || !ads->RewardedVideoAvailable()) {
        RefreshWatch();
        return;
    }
    adPending_ = true;  // acts once until the ad ends
    RefreshWatch();
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    // Both outcomes must clear adPending_; one that left it set would keep the button disabled
    // until the next showing.
    ads->ShowRewardedAd(
        RewardedState::Get_Pack_Saleoff, RewardedPlacementName::SaleOff, *this, [this] { OnRewarded(); },
        [this] {
            Log::Info(kTag, "the sale's ad ended without a reward; nothing is counted");
            adPending_ = false;
            RefreshWatch();
        });
}

void PopupSaleoff::OnRewarded() {
    adPending_ = false;
    const bool on = SaleoffController::CountVideo(GetRuntime());
    // False means either that more ads are needed or that this one could not be counted. Both keep
    // the popup open with the stored progress.
    if (!on) {
        RefreshWatch();
        return;
    }
    if (ButtonSaleoff* button = ButtonSaleoff::instance) button->Init();
    Close();
}

}  // namespace vestara
