// The screen of one event: banner, title, description, remaining time, the leaderboard and
// reward pages with their tab switch, and the bottom area that decides what the player may do:
// reach a level, join (cash, gems or a rewarded ad), play (the cash fee or an ad), or look at the
// final standings of an ended event. It makes sure the event topic's pictures are on the device
// before play (download button with progress, an error with a retry) and hands the event to the
// main menu's event match start, which charges the fee only once the match is ready.
// Prefab "events/event_panel", nested by the event host as "eventPanel".
#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"
#include "game/config/EventRecords.h"

namespace vestara {

class Button;
class LeaderboardEventListAdapter;
class Node;
class RewardEventMode;
class UIImage;
class UIText;

class EventPanelController : public Behaviour {
public:
    static constexpr const char* kPrefab = "events/event_panel";
    static constexpr float kMarkerX = 103.f;
    static constexpr float kMarkerSeconds = 0.3f;
    static constexpr float kPlayButtonX = -150.f;
    static constexpr float kTabSeconds = 0.3f;
    static constexpr float kOtherPageSeconds = 0.5f;
    static constexpr float kCloseHideSeconds = 0.5f;
    static constexpr const char* kNoConnection = "No Connection!!!";
    static constexpr const char* kUpdateAssets = "Update Assets";
    static constexpr const char* kDownloadAssets = "Download Assets";
    static constexpr const char* kEndedText = "This event has ended.";

    EventModel topicEvent;
    int32_t currentState = 0;  // 0 while the event runs, 1 once it has ended

    UIText* endInText = nullptr;
    UIImage* banner = nullptr;
    UIImage* background = nullptr;
    UIText* textTitle = nullptr;
    UIText* textDescription = nullptr;
    Node* loading = nullptr;
    Node* leaderBoardPanel = nullptr;
    Node* rewardPanel = nullptr;
    LeaderboardEventListAdapter* leaderboardView = nullptr;
    Node* leaderboardLoading = nullptr;
    RewardEventMode* rewardView = nullptr;
    Node* tabGroup = nullptr;
    Node* tabMarker = nullptr;
    UIText* tabMarkerText = nullptr;
    Node* rewardsTitle = nullptr;
    Node* functionalButton = nullptr;
    Node* playBlock = nullptr;
    Node* joinBlock = nullptr;
    Node* endedNotice = nullptr;
    Node* lockBlock = nullptr;
    UIText* lockText = nullptr;
    Button* btnPlay = nullptr;
    Node* playAdRow = nullptr;
    Button* btnPlayAds = nullptr;
    Node* playAdNotReady = nullptr;
    Button* btnJoin = nullptr;
    Button* btnJoinAds = nullptr;
    Node* joinAdNotReady = nullptr;
    Button* downloadButton = nullptr;
    UIText* downloadTitle = nullptr;
    UIText* unlockPriceText = nullptr;
    Node* objUnlockSoftPriceIcon = nullptr;
    Node* objUnlockHardPriceIcon = nullptr;
    Node* boxPlayPrice = nullptr;
    UIText* playPriceText = nullptr;
    Button* btnClose = nullptr;
    float mainCanvasWidth = 750.f;

    static EventPanelController* Attach(Node& panel);

    // Opens the panel for the event (the popup animation, then Init).
    void Open(const EventModel& event);
    void Init(const EventModel& event);
    void OnPlay();
    void OnPlayByAds();
    void UnlockEventClick();
    void UnlockEventByAds();
    void OnDownload();
    void LeaderboardTabClick(float animTime);
    void RewardTabClick(float animTime);
    void ClosePanel();
    void JoinEvent();
    bool IsOpen() const;

    // The download button's text as shown (tests and the driver).
    std::string DownloadText() const;

    void Created() override;
    void Hidden() override;
    void Destroyed() override;

private:
    void ReadyToPlay();
    void NotReadyToPlay();
    void SetPlayButton(bool on);
    void CheckPlayByAds();
    void CheckJoinByAds();
    void CheckDownloadState();
    void FollowDownload(int32_t topicId);
    void ShowDownloadProgress(int32_t topicId);
    void ShowLeaderboard();
    void UpdateTimer();
    void ShowBottom(Node* only);
    Routine FinishDownload();
    void HideForMatch();
    bool Running() const;

    ScopedConnection backHandler_;
    ScopedConnection rewardLoaded_;
    uint64_t openSerial_ = 0;  // answers for an earlier opening are dropped
    bool finishing_ = false;
};

}  // namespace vestara
