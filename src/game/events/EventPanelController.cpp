/*
 * Drives the detail panel of one timed event, from its banner, tabs and countdown to joining,
 * downloading its content and starting a match. Attach binds the prefab and wires the buttons;
 * Open then shows the panel and hands the event to Init, which picks the layout from server time,
 * level, VIP flag and join state. Answers from loaders and the leaderboard arrive later, so they
 * carry the open serial and are dropped once another event has been opened. The download button
 * and the bottom row take turns: while content is missing or loading the row is hidden. Payment
 * and saved state belong to GameManager and EventModeController; this code asks them and redraws.
 */
#include "game/events/EventPanelController.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/content/LoadDataController.h"
#include "game/daily/PopupFreeCash.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventModeController.h"
#include "game/events/EventRanking.h"
#include "game/events/LeaderboardEventListAdapter.h"
#include "game/events/ListEventModeController.h"
#include "game/events/RewardEventMode.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/UIMenuController.h"
#include "game/online/DownloadItemController.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "game/tutorial/FeatureTUT.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "EventPanel";
constexpr const char* kTapSound = "sfx_tap";

// Compares the node's own flag, not its visibility in the tree, and skips SetActive when nothing
// changes. A null node is ignored, so optional parts need no check at the call.
void Show(Node* node, bool shown) {
    if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}
void Show(Button* button, bool shown) {
    if (button) Show(&button->GetNode(), shown);
}

// Moves only the x of the anchored position and leaves y as laid out in the prefab; the tab pages
// and the play button rely on this.
void SetX(Node* node, float x) {
    if (node) node->Rect().anchoredPosition.x = x;
}

}  // namespace

// Looks up the whole prefab before touching the panel. Returns null when a path is missing or when
// the leaderboard or reward view cannot attach, so callers must check the result.
EventPanelController* EventPanelController::Attach(Node& panel) {
    PrefabBinder bind(panel, "EventPanelController");
    auto* bg = bind.Get<UIImage>("content/background");
    auto* bannerImage = bind.Get<UIImage>("content/banner");
    Node* bannerLoading = bind.Node("content/banner/loading");
    auto* title = bind.Get<UIText>("content/textTitle");
    auto* description = bind.Get<UIText>("content/textDescription");
    auto* endIn = bind.Get<UIText>("content/endInText");
    Node* tabs = bind.Node("content/tabGroup");
    auto* tabLeaderboard = bind.Get<Button>("content/tabGroup/btnLeaderboard");
    auto* tabReward = bind.Get<Button>("content/tabGroup/btnReward");
    Node* marker = bind.Node("content/tabGroup/marker");
    auto* markerText = bind.Get<UIText>("content/tabGroup/marker/txt");
    Node* heading = bind.Node("content/rewardsTitle");
    Node* lbPanel = bind.Node("content/pages/leaderBoardPanel");
    Node* lbList = bind.Node("content/pages/leaderBoardPanel/leaderboardView");
    Node* lbLoading = bind.Node("content/pages/leaderBoardPanel/loading");
    Node* rwPanel = bind.Node("content/pages/rewardPanel");
    Node* rwView = bind.Node("content/pages/rewardPanel/rewardView");
    Node* bottom = bind.Node("content/functionalButton");
    Node* play = bind.Node("content/functionalButton/playBlock");
    auto* playButton = bind.Get<Button>("content/functionalButton/playBlock/btnPlay");
    Node* feeBox = bind.Node("content/functionalButton/playBlock/btnPlay/boxPlayPrice");
    auto* feeText = bind.Get<UIText>("content/functionalButton/playBlock/btnPlay/boxPlayPrice/playPriceText");
    Node* playAds = bind.Node("content/functionalButton/playBlock/adRow");
    auto* playAdsButton = bind.Get<Button>("content/functionalButton/playBlock/adRow/btnPlayAds");
    Node* playNotReady = bind.Node("content/functionalButton/playBlock/adRow/adNotReady");
    Node* join = bind.Node("content/functionalButton/joinBlock");
    auto* joinButton = bind.Get<Button>("content/functionalButton/joinBlock/btnJoin");
    auto* price = bind.Get<UIText>("content/functionalButton/joinBlock/btnJoin/unlockPriceText");
    Node* softIcon = bind.Node("content/functionalButton/joinBlock/btnJoin/objUnlockSoftPriceIcon");
    Node* hardIcon = bind.Node("content/functionalButton/joinBlock/btnJoin/objUnlockHardPriceIcon");
    auto* joinAdsButton = bind.Get<Button>("content/functionalButton/joinBlock/adRow/btnJoinAds");
    Node* joinNotReady = bind.Node("content/functionalButton/joinBlock/adRow/adNotReady");
    Node* ended = bind.Node("content/functionalButton/endedNotice");
    Node* lock = bind.Node("content/functionalButton/lockBlock");
    auto* lockLabel = bind.Get<UIText>("content/functionalButton/lockBlock/txtLock");
    auto* download = bind.Get<Button>("content/downloadButton");
    auto* downloadLabel = bind.Get<UIText>("content/downloadButton/title");
    auto* close = bind.Get<Button>("content/btnClose");
    if (!bind.Ok()) return nullptr;  // logged
    LeaderboardEventListAdapter* adapter = LeaderboardEventListAdapter::Attach(*lbList);
    RewardEventMode* rewards = RewardEventMode::Attach(*rwView);
    if (!adapter || !rewards) return nullptr;

    // Reached only with all parts found, so a component added here gets its full set of pointers.
    // One already on the node is reused and not added twice.
    auto* self = panel.Get<EventPanelController>() ? panel.Get<EventPanelController>() : panel.Add<EventPanelController>();
    self->background = bg;
    self->banner = bannerImage;
    self->loading = bannerLoading;
    self->textTitle = title;
    self->textDescription = description;
    self->endInText = endIn;
    self->tabGroup = tabs;
    self->tabMarker = marker;
    self->tabMarkerText = markerText;
    self->rewardsTitle = heading;
    self->leaderBoardPanel = lbPanel;
    self->leaderboardView = adapter;
    self->leaderboardLoading = lbLoading;
    self->rewardPanel = rwPanel;
    self->rewardView = rewards;
    self->functionalButton = bottom;
    self->playBlock = play;
    self->btnPlay = playButton;
    self->boxPlayPrice = feeBox;
    self->playPriceText = feeText;
    self->playAdRow = playAds;
    self->btnPlayAds = playAdsButton;
    self->playAdNotReady = playNotReady;
    self->joinBlock = join;
    self->btnJoin = joinButton;
    self->unlockPriceText = price;
    self->objUnlockSoftPriceIcon = softIcon;
    self->objUnlockHardPriceIcon = hardIcon;
    self->btnJoinAds = joinAdsButton;
    self->joinAdNotReady = joinNotReady;
    self->endedNotice = ended;
    self->lockBlock = lock;
    self->lockText = lockLabel;
    self->downloadButton = download;
    self->downloadTitle = downloadLabel;
    self->btnClose = close;

    // The connection is released and not held by the panel, so the token check is what keeps a tap
    // from running on a destroyed panel.
    auto wire = [self](Button* b, std::function<void()> fn) {
        b->onClick.Connect([token = self->Token(), fn = std::move(fn)] {
            if (!token.expired()) fn();
        }).Release();
    };
    wire(playButton, [self] { self->OnPlay(); });
    wire(playAdsButton, [self] { self->OnPlayByAds(); });
    wire(joinButton, [self] { self->UnlockEventClick(); });
    wire(joinAdsButton, [self] { self->UnlockEventByAds(); });
    wire(download, [self] { self->OnDownload(); });
    wire(tabLeaderboard, [self] { self->LeaderboardTabClick(kTabSeconds); });
    wire(tabReward, [self] { self->RewardTabClick(kTabSeconds); });
    wire(close, [self] { self->ClosePanel(); });
    return self;
}

void EventPanelController::Created() {
    // Returns true only when it closed the panel. It declines when the panel is inactive, when the
    // menu state is not Event, or while a ButtonBack is shown, which leaves the key to whatever is
    // on top.
    backHandler_ = GetRuntime().GetInput().AddBackHandler(this, [this] {
        const UIMenuController* ui = UIMenuController::instance;
        if (!GetNode().ActiveSelf() || !ui || ui->stateMenu != STATE_MENU::Event) return false;
        if (ButtonBack::AnyShown(GetRuntime())) return false;
        ClosePanel();
        return true;
    });
}

// Both handlers capture a bare this with no token, so they must be disconnected before the object
// goes.
void EventPanelController::Destroyed() {
    backHandler_.Disconnect();
    rewardLoaded_.Disconnect();
}

void EventPanelController::Hidden() {
    Behaviour::Hidden();  // the timer stops with the panel's routines
    // Ad-loaded signals are of no use to a hidden panel; Init connects again at the next opening.
    rewardLoaded_.Disconnect();
    if (DownloadItemController* downloads = DownloadItemController::instance) downloads->DeleteUpdateUIAction();
}

bool EventPanelController::IsOpen() const { return GetNode().ActiveSelf(); }

// False when the server time is unknown, so without it Init draws the ended layout. The end itself
// is excluded: with end_date 1000, a server time of 999 is running and 1000 is not.
bool EventPanelController::Running() const {
    const auto now = EventModeController::ServerNow();
    return now && *now < topicEvent.end_date;
}

// Shows first and fills second. Init is what sets the menu state to Event, which the back handler
// and ClosePanel depend on, so showing the node alone is not enough.
void EventPanelController::Open(const EventModel& event) {
    if (UIMenuController* ui = UIMenuController::instance)
        ui->ShowPanel(GetNode());
    else
        PopupAnimation::Show(GetNode());
    Init(event);
}

// Shows one of the four blocks and hides the other three. They all sit inside functionalButton, so
// the chosen block stays unseen while that parent is off, as during a download.
void EventPanelController::ShowBottom(Node* only) {
    for (Node* block : {playBlock, joinBlock, endedNotice, lockBlock}) Show(block, block == only);
}

void EventPanelController::Init(const EventModel& event) {
    // Marks this opening. The banner, update-check and leaderboard callbacks captured the number
    // at their request; opening event B while the answers for event A are under way makes those
    // answers stale, and they return without drawing.
    ++openSerial_;
    // StopAllRoutines below can cut FinishDownload off before its last line. Left true, the flag
    // would stop the finish animation from starting for this event.
    finishing_ = false;
    topicEvent = event;
    StopAllRoutines();
    if (GameManager* profile = GameManager::instance) {
        if (const LoadDataController* loader = LoadDataController::instance) {
            auto it = loader->topicData.find(event.topic_id);
            if (it != loader->topicData.end()) profile->currentTopic = it->second.name;
        }
    }
    if (auto colour = text::ParseHtmlColor(event.bg_color))
        background->color = *colour;
    else
        Log::Warn(kTag, "event ", event.event_id, ": '", event.bg_color, "' is not a colour; the panel keeps its own");
    textTitle->SetText(event.name);
    textDescription->SetText(event.description);
    // Clears the picture of the event shown before. The loading mark stays up until a sprite
    // arrives; a null sprite leaves it there.
    banner->SetSprite(nullptr);
    Show(loading, true);
    if (LoadDataController* loader = LoadDataController::instance) {
        loader->LoadSprite(event.banner, 1, [this, token = Token(), serial = openSerial_](SpritePtr sprite) {
            if (token.expired() || serial != openSerial_ || !sprite) return;
            banner->SetSprite(std::move(sprite));
            Show(loading, false);
        });
    }
    if (UIMenuController* ui = UIMenuController::instance) ui->stateMenu = STATE_MENU::Event;
    // An interrupted FinishDownload can leave either node at a scale of zero or part way, so both
    // are put back to full size before use.
    downloadButton->GetNode().localScale = {1, 1, 1};
    functionalButton->localScale = {1, 1, 1};
    leaderboardView->Clear();

    const Prefs* prefs = GetRuntime().prefs;
    const int32_t level = prefs ? prefs->GetInt(PrefKeys::kCurLevel, 0) : 0;
    if (Running()) {
        Show(&downloadButton->GetNode(), false);
        Show(functionalButton, false);
        currentState = 0;
        const EventModeController* events = EventModeController::instance;
        // The order of these tests matters. VIP 1 skips both the level and the join; the level
        // comes before the join state, so a joined event below its level still shows the lock.
        // With level_unlock 5, level 4 is locked and level 5 goes on to the join test.
        if (event.vip == 1) {
            ReadyToPlay();
            // Must follow ReadyToPlay, which shows the bottom row: the download check may have to
            // hide that row again.
            CheckDownloadState();
        } else if (level < event.level_unlock) {
            Show(tabGroup, false);
            Show(functionalButton, true);
            ShowBottom(lockBlock);
            lockText->SetText("Reach " + std::to_string(event.level_unlock) + "        to unlock this event");
            Show(playBlock, false);
            Show(leaderBoardPanel, false);
            Show(rewardPanel, true);
            SetX(rewardPanel, 0);
            Show(rewardsTitle, true);
            rewardView->Init(event);
        } else if (events && events->IsJoined(event.event_id)) {
            ReadyToPlay();
            CheckDownloadState();
        } else {
            Show(functionalButton, true);
            ShowBottom(joinBlock);
            NotReadyToPlay();
            CheckDownloadState();
            CheckJoinByAds();
        }
    } else {
        // Set before ShowLeaderboard, whose callback reads it to choose the final day of the
        // event. It also turns off the ad refresh connected below.
        currentState = 1;
        Show(functionalButton, true);
        ShowBottom(endedNotice);
        Show(&downloadButton->GetNode(), false);
        Show(leaderBoardPanel, true);
        Show(rewardPanel, true);
        Show(tabGroup, true);
        LeaderboardTabClick(0);
        Show(rewardsTitle, false);
        ShowLeaderboard();
        rewardView->Init(event);
    }
    // An ad may finish loading while the panel is open. The hierarchy tests keep the refresh to
    // the block on screen; without them CheckPlayByAds, which shows its row itself, would bring
    // back the ad option in a free event.
    rewardLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] {
        if (!Running() || currentState != 0) return;
        if (playAdRow && playAdRow->ActiveInHierarchy()) CheckPlayByAds();
        if (joinBlock && joinBlock->ActiveInHierarchy()) CheckJoinByAds();
    });
    // Runs at once and then each minute, fine enough for a text in days, hours and minutes. It has
    // to come after StopAllRoutines above.
    InvokeRepeating(0, 60, [this] { UpdateTimer(); });
}

void EventPanelController::UpdateTimer() {
    const EventModeController* events = EventModeController::instance;
    // GetRemainTime gives 0 both at the exact end and without server time, so the number alone
    // cannot tell them apart; the next line asks for the server time as well.
    const int64_t remain = events ? events->GetRemainTime(topicEvent.end_date) : -1;
    if (EventModeController::ServerNow() && remain >= 0) {
        endInText->SetText("Ends in: " + EventRanking::DaysHoursMinutes(remain));
    } else {
        endInText->SetText(kEndedText);
        // Only the ways to join or play are taken away when the time runs out on an open panel.
        // The full ended layout, with its notice, comes from the next Init.
        Show(playBlock, false);
        Show(joinBlock, false);
    }
}

// The layout for VIP and joined events: both pages are active, the leaderboard is placed in view
// without a slide, and the rewards wait off to the right. The bottom row is shown here for the
// time being; the download check that follows has the last word.
void EventPanelController::ReadyToPlay() {
    Show(functionalButton, true);
    ShowBottom(playBlock);
    SetPlayButton(true);
    Show(leaderBoardPanel, true);
    Show(rewardPanel, true);
    LeaderboardTabClick(0);
    Show(rewardsTitle, false);
    Show(tabGroup, true);
    ShowLeaderboard();
    rewardView->Init(topicEvent);
}

// The layout before joining: only the reward page, under a plain heading in place of the tabs. The
// caller has already chosen joinBlock for the bottom row, so this fills its price and leaves the
// block itself alone.
void EventPanelController::NotReadyToPlay() {
    Show(playBlock, false);
    Show(leaderBoardPanel, false);
    Show(rewardPanel, true);
    RewardTabClick(0);
    rewardView->Init(topicEvent);
    Show(rewardsTitle, true);
    Show(tabGroup, false);
    // A ticket price above zero wins and is paid in hard currency; otherwise unlock_by_gem is paid
    // in soft currency, despite its name. With ticket 5 and gem 200 the button reads 5 with the
    // hard icon; with ticket 0 it reads 200 with the soft icon. UnlockEventClick repeats this
    // choice, so change both together.
    const bool gems = topicEvent.unlock_by_ticket > 0;
    unlockPriceText->SetText(std::to_string(gems ? topicEvent.unlock_by_ticket : topicEvent.unlock_by_gem));
    Show(objUnlockSoftPriceIcon, !gems);
    Show(objUnlockHardPriceIcon, gems);
    btnJoin->interactable = true;
}

// Also makes the button usable again after OnPlay disabled it. entry_fee_gem decides the layout:
// 100 puts the button at kPlayButtonX with its price and the ad option beside it, 0 centres it
// alone.
void EventPanelController::SetPlayButton(bool on) {
    Show(btnPlay, on);
    btnPlay->interactable = true;
    // Beside the ad option when there is one, else in the middle.
    SetX(&btnPlay->GetNode(), on && topicEvent.entry_fee_gem > 0 ? kPlayButtonX : 0);
    if (on && topicEvent.entry_fee_gem > 0) {
        Show(boxPlayPrice, true);
        playPriceText->SetText(std::to_string(topicEvent.entry_fee_gem));
        CheckPlayByAds();
    } else {
        // A free event has no ad option.
        Show(playAdRow, false);
        Show(btnPlayAds, false);
        Show(boxPlayPrice, false);
    }
}

// Call only for an event with a fee, since it shows the ad row itself. Then either the ad button
// or the not-ready notice is visible, never both.
void EventPanelController::CheckPlayByAds() {
    Show(playAdRow, true);
    IronsourceController* ads = IronsourceController::instance;
    const bool ready = ads && ads->RewardedVideoAvailable();
    if (ready) {
        // Logged on each call that finds an ad ready, so opening the panel and a later ad load
        // count as separate prompts.
        if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
            analytics->LogAdRewardPrompt(RewardedPlacementName::EventPlay);
        btnPlayAds->interactable = true;
    }
    Show(btnPlayAds, ready);
    Show(playAdNotReady, !ready);
}

void EventPanelController::CheckJoinByAds() {
    IronsourceController* ads = IronsourceController::instance;
    const bool ready = ads && ads->RewardedVideoAvailable();
    if (ready) {
        if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
            analytics->LogAdRewardPrompt(RewardedPlacementName::EventJoin);
        // Undoes the disabling done by a tap. This runs on opening an event not yet joined, and
        // also when an ad loads while the join block is on screen.
        btnJoinAds->interactable = true;
    }
    Show(btnJoinAds, ready);
    Show(joinAdNotReady, !ready);
}

// ---- Download.

void EventPanelController::CheckDownloadState() {
    DownloadItemController* downloads = DownloadItemController::instance;
    if (downloads) downloads->DeleteUpdateUIAction();
    TopicDownloader* running = downloads ? downloads->GetTopicDownloadingData(topicEvent.topic_id) : nullptr;
    // Any state but Fail is followed, Success included: FollowDownload draws the present state at
    // once and, on Success, starts the closing animation.
    if (running && running->stateChange() != TopicDownloader::State::Fail) {
        Show(&downloadButton->GetNode(), true);
        downloadButton->GetNode().groupAlpha = 1;
        downloadButton->interactable = false;
        Show(functionalButton, false);
        FollowDownload(topicEvent.topic_id);
        return;
    }
    if (running) {
        // A failed download: the error, and a tap tries again.
        Show(&downloadButton->GetNode(), true);
        Show(functionalButton, false);
        downloadButton->GetNode().groupAlpha = 1;
        downloadButton->interactable = true;
        downloadTitle->SetText(TopicDownloader::kFailText);
        return;
    }
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) return;
    // Answer 0 means the content is present and the bottom row may show; 1 offers an update, and
    // any other value a full download. The network is checked when the answer arrives, so 1
    // without a connection gives a dimmed, disabled button instead.
    loader->CheckAvailableUpdate(topicEvent.topic_id, [this, token = Token(), serial = openSerial_](int answer) {
        if (token.expired() || serial != openSerial_) return;
        const bool online = GetRuntime().GetDevice().reachability == Reachability::Reachable;
        if (answer == 0) {
            Show(&downloadButton->GetNode(), false);
            Show(functionalButton, true);
            return;
        }
        Show(&downloadButton->GetNode(), true);
        Show(functionalButton, false);
        if (!online) {
            downloadButton->interactable = false;
            downloadButton->GetNode().groupAlpha = 0.5f;
            downloadTitle->SetText(kNoConnection);
            return;
        }
        downloadButton->interactable = true;
        downloadButton->GetNode().groupAlpha = 1;
        downloadTitle->SetText(answer == 1 ? kUpdateAssets : kDownloadAssets);
    });
}

void EventPanelController::FollowDownload(int32_t topicId) {
    DownloadItemController* downloads = DownloadItemController::instance;
    TopicDownloader* d = downloads ? downloads->GetTopicDownloadingData(topicId) : nullptr;
    if (!d) return;
    // Assigned, not added, so a downloader has one panel callback and following it twice does not
    // draw twice. It captures the topic id and looks the downloader up afresh each time, because a
    // finished one is removed.
    d->OnPanelUIChange = [this, token = Token(), topicId] {
        if (!token.expired()) ShowDownloadProgress(topicId);
    };
    // Draws the current state now, so the title does not keep an old text until the next change.
    ShowDownloadProgress(topicId);
}

void EventPanelController::ShowDownloadProgress(int32_t topicId) {
    DownloadItemController* downloads = DownloadItemController::instance;
    TopicDownloader* d = downloads ? downloads->GetTopicDownloadingData(topicId) : nullptr;
    if (!d) {
        // Finished and removed: the content is present.
        downloadTitle->SetText("Success");
        // Success can be seen more than once, by state and again by removal. finishing_ lets only
        // one animation run, and a hidden panel starts none.
        if (IsShown() && !finishing_) StartRoutine(FinishDownload());
        return;
    }
    downloadTitle->SetText(d->ProgressText());
    switch (d->stateChange()) {
        case TopicDownloader::State::Success:
            if (IsShown() && !finishing_) StartRoutine(FinishDownload());
            break;
        case TopicDownloader::State::Fail:
            // Shown as an error; the button offers the retry.
            downloadButton->interactable = true;
            break;
        default: break;
    }
}

// Swaps the download button for the bottom row in about two seconds: one second to read the
// result, half a second to shrink the button, half a second to grow the row.
Routine EventPanelController::FinishDownload() {
    finishing_ = true;
    co_await Wait(1.f);
    // The row is flattened while still hidden, so it does not flash at full size when shown below.
    functionalButton->localScale = {0, 0, 1};
    co_await ScaleTo(&downloadButton->GetNode(), 0, 0.5f, Ease::OutBack);
    Show(&downloadButton->GetNode(), false);
    // Restored only after hiding, ready for the next download.
    downloadButton->GetNode().localScale = {1, 1, 1};
    Show(functionalButton, true);
    co_await ScaleTo(functionalButton, 1, 0.5f, Ease::OutBack);
    finishing_ = false;
}

void EventPanelController::OnDownload() {
    if (!downloadButton->interactable) return;
    // Disabled before the start so a second tap cannot begin another download. A failed start goes
    // back through CheckDownloadState, which decides anew whether the button is usable.
    downloadButton->interactable = false;
    if (FeatureTUT* hints = FeatureTUT::instance) hints->ClickDownloadEvent();
    DownloadItemController* downloads = DownloadItemController::instance;
    if (!downloads || !downloads->StartDownloadTopic(topicEvent.topic_id)) {
        // Nothing started (no network): the check says so and the button waits.
        CheckDownloadState();
        return;
    }
    FollowDownload(topicEvent.topic_id);
}

// ---- Leaderboard and tabs.

void EventPanelController::ShowLeaderboard() {
    Show(leaderboardLoading, true);
    EventModeController* events = EventModeController::instance;
    if (!events) return;
    const EventModel event = topicEvent;
    events->GetLeaderboard(event.event_id, [this, token = Token(), serial = openSerial_, event](std::vector<EventUserModel> rivals) {
        if (token.expired() || serial != openSerial_) return;
        Show(leaderboardLoading, false);
        EventModeController* ev = EventModeController::instance;
        const Prefs* prefs = GetRuntime().prefs;
        const GameManager* profile = GameManager::instance;
        const int32_t total = prefs ? prefs->GetInt(EventModeController::Key(EventModeController::kScoreEvent, event.event_id), 0) : 0;
        // PlayerLine is worked out before push_back changes the list, so it sees the rivals alone.
        // The player goes in last, not in order of rank.
        rivals.push_back(EventRanking::PlayerLine(rivals, profile ? profile->playerName : "YOU", total));
        // An ended event is counted to its end date, so its standings stay at the final day
        // however late the panel is opened. A running one uses the server time, or 0 when that is
        // unknown.
        const int64_t t = currentState == 1 ? int64_t{event.end_date} : EventModeController::ServerNow().value_or(0);
        const int32_t day = ev ? ev->GetNumberDayOfEvent(t, event.event_id) : 0;
        leaderboardView->RetrieveDataAndUpdate(std::move(rivals), event, day);
    });
}

void EventPanelController::LeaderboardTabClick(float animTime) {
    AnchorMoveX(tabMarker, -kMarkerX, kMarkerSeconds);
    tabMarkerText->SetText("Top players");
    // The page jumps to the left edge and slides in from there, even if it was already in view.
    // With a canvas width of 1080 it goes from -1080 to 0 while the rewards move out to 1080.
    SetX(leaderBoardPanel, -mainCanvasWidth);
    // A time of zero means place everything now, as the layouts do when the panel is filled; the
    // marker is set directly too.
    if (animTime <= 0) {
        SetX(leaderBoardPanel, 0);
        SetX(rewardPanel, mainCanvasWidth);
        SetX(tabMarker, -kMarkerX);
        return;
    }
    AnchorMoveX(leaderBoardPanel, 0, animTime);
    AnchorMoveX(rewardPanel, mainCanvasWidth, kOtherPageSeconds);
}

// The mirror of the leaderboard tab, but both pages slide from where they stand and take the same
// time.
void EventPanelController::RewardTabClick(float animTime) {
    AnchorMoveX(tabMarker, kMarkerX, kMarkerSeconds);
    tabMarkerText->SetText("Rewards");
    if (animTime <= 0) {
        SetX(leaderBoardPanel, -mainCanvasWidth);
        SetX(rewardPanel, 0);
        SetX(tabMarker, kMarkerX);
        return;
    }
    AnchorMoveX(leaderBoardPanel, -mainCanvasWidth, animTime);
    AnchorMoveX(rewardPanel, 0, animTime);
}

// ---- Joining and playing.

void EventPanelController::JoinEvent() {
    // Runs after a join is saved, by payment or by ad. The rewards are not filled again, since
    // NotReadyToPlay did that for this event; the leaderboard is new here and has to be fetched.
    Show(joinBlock, false);
    ShowBottom(playBlock);
    SetPlayButton(true);
    Show(rewardsTitle, false);
    Show(tabGroup, true);
    Show(leaderBoardPanel, true);
    Show(rewardPanel, true);
    LeaderboardTabClick(0);
    ShowLeaderboard();
}

void EventPanelController::UnlockEventClick() {
    if (!btnJoin->interactable) return;
    GameManager* profile = GameManager::instance;
    EventModeController* events = EventModeController::instance;
    EventMenuController* host = EventMenuController::instance;
    if (!profile || !events) return;
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    const bool gems = topicEvent.unlock_by_ticket > 0;
    const int32_t price = gems ? topicEvent.unlock_by_ticket : topicEvent.unlock_by_gem;
    // This test only picks where to send a player who is short: the shop for hard currency, the
    // free-cash popup for soft. Spend below still has the final say.
    if (profile->Balance(gems ? Currency::Hard : Currency::Soft) < price) {
        if (gems) {
            if (UIMenuController* ui = UIMenuController::instance) ui->ShowShopPanel(PlacementOpenShop::NotEnoughGemJoinEvent);
        } else if (host && host->popupFreeCash) {
            host->popupFreeCash->SetActionSource(PopupFreeCashPlacement::JoinEvent);
            host->popupFreeCash->Open();
        }
        return;
    }
    btnJoin->interactable = false;
    // The price and the join keys go to the store together, so a refusal leaves neither taken and
    // the button can be offered again. Joined updates the list only after this has succeeded.
    if (!profile->Spend(gems ? Currency::Hard : Currency::Soft, price, events->JoinWrites(topicEvent))) {
        Log::Error(kTag, "joining event ", topicEvent.event_id, " was refused by the store; nothing taken");
        btnJoin->interactable = true;
        return;
    }
    events->Joined(topicEvent);
    if (LogTrackingEvent* analytics = LogTrackingEvent::instance)
        analytics->LogSinks(gems ? "gem" : "cash", "event_join", price);
    JoinEvent();
}

void EventPanelController::UnlockEventByAds() {
    if (!btnJoinAds->interactable) return;
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    btnJoinAds->interactable = false;
    IronsourceController* ads = IronsourceController::instance;
    if (!ads) return;
    // The panel may show another event by the time the ad ends, so the reward is tied to this
    // copy.
    const EventModel event = topicEvent;
    ads->ShowRewardedAd(
        RewardedState::Unlocl_Event, RewardedPlacementName::EventJoin, *this,
        [this, event] {
            EventModeController* events = EventModeController::instance;
            // The join is saved for the event the ad was watched for, whatever the panel now
            // shows; only the redraw depends on that event still being open.
            if (!events || !events->JoinFree(event)) return;
            if (topicEvent.event_id == event.event_id) JoinEvent();
        },
        [] {});  // the button stays disabled until the panel opens again
}

void EventPanelController::OnPlay() {
    if (!btnPlay->interactable) return;
    GameManager* profile = GameManager::instance;
    EventMenuController* host = EventMenuController::instance;
    if (!profile) return;
    // Turns a short balance away early, before anything is hidden. Nothing is taken here, and a
    // fee of 0 passes with an empty purse.
    if (profile->Balance(Currency::Soft) < topicEvent.entry_fee_gem) {
        if (host && host->popupFreeCash) {
            host->popupFreeCash->SetActionSource(PopupFreeCashPlacement::PlayEvent);
            host->popupFreeCash->Open();
        }
        return;
    }
    btnPlay->interactable = false;
    const EventModel event = topicEvent;
    const int32_t fee = event.entry_fee_gem;
    MainMenuController* menu = MainMenuController::instance;
    if (!menu) return;
    // Set before the match starts, so currentEvent already names the event being played.
    if (EventModeController* events = EventModeController::instance) events->currentEvent = event;
    HideForMatch();
    // The fee is taken once the match is ready, never for a match that cannot start.
    menu->StartEventGame(event, [fee] {
        GameManager* p = GameManager::instance;
        if (fee <= 0) return true;
        if (!p || !p->Spend(Currency::Soft, fee)) return false;
        if (LogTrackingEvent* analytics = LogTrackingEvent::instance) analytics->LogSinks("cash", "event_play", fee);
        return true;
    });
}

void EventPanelController::OnPlayByAds() {
    if (!btnPlayAds->interactable) return;
    SoundController::PlaySFX(GetRuntime(), kTapSound);
    btnPlayAds->interactable = false;
    IronsourceController* ads = IronsourceController::instance;
    if (!ads) return;
    const EventModel event = topicEvent;
    ads->ShowRewardedAd(
        RewardedState::Play_Event, RewardedPlacementName::EventPlay, *this,
        [this, event] {
            // Watching the ad stands in for the entry fee, so StartEventGame is given no payment
            // callback.
            if (EventModeController* events = EventModeController::instance) events->currentEvent = event;
            HideForMatch();
            if (MainMenuController* menu = MainMenuController::instance) menu->StartEventGame(event);
        },
        [] {});
}

// Switches the panel off directly and does not go through ClosePanel, which would set the menu
// state to the list or the menu. Clearing the list flag keeps a later close from returning to a
// list that is no longer open.
void EventPanelController::HideForMatch() {
    // The opponent search opens beneath the event screens: both make way.
    GetNode().SetActive(false);
    EventMenuController* host = EventMenuController::instance;
    if (host && host->listEventPanel && host->listEventPanel->GetNode().ActiveSelf()) host->listEventPanel->HidePanel();
    if (host) host->isShowListEventPanel = false;
}

void EventPanelController::ClosePanel() {
    UIMenuController* ui = UIMenuController::instance;
    EventMenuController* host = EventMenuController::instance;
    // Reads isShowListEventPanel before the next line clears it. Opened from the list, the panel
    // goes back to ListEvent; otherwise, or without a host, to Menu.
    if (ui) ui->stateMenu = host && host->isShowListEventPanel ? STATE_MENU::ListEvent : STATE_MENU::Menu;
    if (host) host->isShowListEventPanel = false;
    if (ui)
        ui->ClosePanel(GetNode());
    else
        PopupAnimation::Close(GetNode());
}

// Gives an empty string while no title is bound.
std::string EventPanelController::DownloadText() const { return downloadTitle ? downloadTitle->text : std::string(); }

}  // namespace vestara
