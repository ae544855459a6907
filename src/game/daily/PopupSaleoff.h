// The flash-sale popup: the part taken off, the discount's minutes, the countdown to the sale's
// end (days, hours, minutes, seconds on the server time), and, while the sale is open, the ads
// still to watch to switch the discount on ("Watch 3 videos to join", "1/3"). Each rewarded ad
// counts once; the last one switches the discount on (one store transaction), starts the home
// button's countdown and closes the popup. While the discount runs the ad area is hidden; outside
// the sale, or without the server time, it says the sale has ended. Its frame, title and ropes are
// fetched from the content server at the first opening (the shipped pictures stay when they cannot
// be had). Prefab "daily/popup_saleoff".
#pragma once

#include "engine/Behaviour.h"
#include "engine/core/Signal.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class PopupSaleoff : public Behaviour {
public:
    static constexpr const char* kPrefab = "daily/popup_saleoff";
    static constexpr const char* kEndedText = "Time sale has ended.";

    UIText* txtPercent = nullptr;
    UIText* txtMinutes = nullptr;
    UIText* txtMessage = nullptr;
    UIText* txtDay = nullptr;
    UIText* txtHour = nullptr;
    UIText* txtMinute = nullptr;
    UIText* txtSecond = nullptr;
    Node* timer = nullptr;
    Node* action = nullptr;
    Button* btnWatch = nullptr;
    Button* btnWatchDisable = nullptr;
    UIText* txtWatchTitle = nullptr;
    UIText* txtWatchProgress = nullptr;
    UIText* txtDisableTitle = nullptr;
    UIText* txtDisableProgress = nullptr;
    Button* btnClose = nullptr;
    UIImage* frame = nullptr;  // the sale's art: the shipped pictures until the server's arrive
    UIImage* title = nullptr;
    UIImage* ropeLeft = nullptr;
    UIImage* ropeRight = nullptr;

    static PopupSaleoff* Attach(Node& popup);

    void Open();
    // The popup's state for the sale's status now.
    void Init();
    // The watch button: one rewarded ad towards the discount.
    void WatchVideo();
    void Close();

    void Shown() override;
    void Hidden() override;
    void Update() override;

private:
    void LoadArt();
    void RefreshTimer();
    void RefreshWatch();
    void OnRewarded();

    bool artRequested_ = false;
    bool adPending_ = false;
    bool closing_ = false;
    float sinceTick_ = 0;
    ScopedConnection rewardLoaded_;
};

}  // namespace vestara
