// The offer to swap the match's topic for another playable one by watching a rewarded ad: the
// topic's cover, "Watch a video ad and change to topic " and its name, the watch button and a close
// button. Watching closes the popup; the panel hears of the reward (the swap) and of an ad that
// ended without one. Prefab "menu/popup_change_topic", nesting the popup shell; the opponent
// search nests it hidden and opens it as a menu popup.
#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"

namespace vestara {

class Button;
class Node;
class UIImage;
class UIText;

class PopupChangeTopic : public Behaviour {
public:
    static constexpr const char* kPrefab = "menu/popup_change_topic";
    static constexpr const char* kContentText = "Watch a video ad and change to topic ";

    UIImage* imgCover = nullptr;
    UIText* txtContent = nullptr;
    Button* btnWatch = nullptr;
    Button* btnClose = nullptr;

    // The ad paid: the swap is made.
    std::function<void()> onRewarded;
    // The ad ended without paying, or none could be shown.
    std::function<void()> onNoReward;

    // Binds the popup's nodes and wires its buttons (the back key taps the close button); null
    // (logged) when one is missing.
    static PopupChangeTopic* Attach(Node& popup);

    // Shows the offered topic's cover and name.
    void Init(const SpritePtr& sprite, const std::string& nameTopic);
    // Opens the popup (ignored while open) and logs the ad offer.
    void Open();
    // The watch button: acts once; shows the rewarded ad and closes the popup.
    void OnClickWatchnow();
    void Close();
    bool IsOpen() const;
    // An ad started here is on or has not answered yet.
    bool AdPending() const { return adPending_; }

private:
    bool adPending_ = false;
    bool closing_ = false;
};

}  // namespace vestara
