// One tile of the opponent search's topic grid: the topic's cover inside its rounded frame, its
// English name, the frame that lights up while the highlight passes or once the topic is chosen,
// the lock veil and icon of a topic still locked by level (a tap shows when it opens), and, on a
// playable topic offered for a swap, the watch-an-ad button or its disabled twin while no ad is
// ready. Prefab "menu/topic_in_list"; the panel nests twelve and attaches each with its owner.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"
#include "engine/Tweens.h"
#include "game/content/TopicRecords.h"

namespace vestara {

class Button;
class FindCompetitorPanel;
class Node;
class ToolTips;
class UIImage;
class UIText;

// What a tile is showing.
enum class STATUS_TOPIC : int32_t {
    none = 0,
    random_on = 1,        // highlighted by the shuffle
    random_off = 2,
    locked = 3,           // a playable topic offered for an ad swap
    unlock_play = 4,      // chosen
    unlock_non_play = 5,  // already paid for, not chosen
};

class TopicInList : public Behaviour {
public:
    static constexpr const char* kPrefab = "menu/topic_in_list";
    static constexpr float kShowSeconds = 0.5f;
    static constexpr float kLockVeilAlpha = 0.5f;
    static constexpr const char* kLockText = "This topic will be unlocked when you reach ";
    static constexpr const char* kNoAdText = "No video right now.\nPlease try again later!";

    UIImage* imageTopic = nullptr;
    UIImage* imageMask = nullptr;
    UIImage* imgLockMask = nullptr;
    UIImage* imgLock = nullptr;
    UIImage* frameSelect = nullptr;
    UIImage* frameNormal = nullptr;
    Node* namePlate = nullptr;  // the pill behind the name
    UIText* nameTopic = nullptr;
    UIText* desTooltip = nullptr;
    Button* btnChangeTopic = nullptr;
    Button* btnChangeTopicDisable = nullptr;
    ToolTips* toolTips = nullptr;

    bool isInit = false;
    int32_t currentStatus = static_cast<int32_t>(STATUS_TOPIC::none);
    int32_t topicIndex = 0;
    Topic topic;
    // The panel the tile belongs to (its taps go there).
    FindCompetitorPanel* panel = nullptr;

    // Binds the tile's nodes and wires its taps; null (logged) when one is missing.
    static TopicInList* Attach(Node& tile, FindCompetitorPanel* owner);

    // A cover arrived: shown cut to the frame's rounded shape, with the topic's name; a topic
    // locked by level shows the veil and the lock, and its hint names levelUnlock.
    void Init(const SpritePtr& sprite, const Topic& shownTopic, bool isUnlock, int32_t index, int32_t levelUnlock);
    // Back to an empty, transparent tile (each visit to the panel fills the tiles afresh).
    void Reset();
    // Shows a status as the status table says; any other value is only recorded.
    void ChangeStatus(int32_t status);
    void ChangeStatus(STATUS_TOPIC status) { ChangeStatus(static_cast<int32_t>(status)); }
    STATUS_TOPIC Status() const { return static_cast<STATUS_TOPIC>(currentStatus); }
    // indexSelect is chosen: this tile becomes the chosen one if it is that tile, and stops being
    // chosen if it was.
    void SelectTopicPlay(int32_t indexSelect);
    // The tile fades in (frame, cover, name, the lock veil at half strength); an empty tile shows
    // only its frame.
    TweenHandle AnimShow();

    // Taps, all ignored until the tile is filled and the panel takes taps (never in the first
    // match, whose topic is fixed).
    void OnClickTopic();
    void OnClickChangeTopic();
    void OnClickChangeTopicDisable();
    void OnClickLock();

    // The cover with the mask's alpha laid over it (the mask stretched to the cover's size).
    static SpritePtr MaskedCover(const Sprite& cover, const Sprite& mask);

private:
    bool TakesTaps() const;
    // Shows the parts as status, contents and ad availability say.
    void Refresh();
    void ShowHint(const std::string& text);

    bool isUnlock_ = true;
};

}  // namespace vestara
