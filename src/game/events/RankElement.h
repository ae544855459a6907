// One row of an event leaderboard: the place background (first, second, third or plain) or the
// rank text, the rival's avatar picture and name (the player's own avatar and name, tinted, on
// the player's row), the total on the day shown, and the cash and gem of the tier the rank earns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Sprite.h"
#include "game/config/EventRecords.h"
#include "game/content/ApiRecords.h"

namespace vestara {

class Node;
class UIImage;
class UIText;

class RankElement : public Behaviour {
public:
    // The avatar pictures a row holds, by the names the leaderboards use.
    static constexpr const char* kAvatars[] = {"blank-picture-holder", "Layer-1", "Layer-3", "Layer-4", "Layer-5",
                                               "Layer-6", "Layer-8", "Layer-9", "Layer-10"};
    static constexpr const char* kPlayerAvatar = "blank-picture-holder";

    UIText* txtRank = nullptr;
    UIText* txtName = nullptr;
    UIText* txtScore = nullptr;
    UIText* txtCash = nullptr;
    UIText* txtGem = nullptr;
    Node* cashBox = nullptr;
    Node* gemBox = nullptr;
    UIImage* background = nullptr;
    std::vector<Node*> avatars;  // in kAvatars order
    SpritePtr bgFirst, bgSecond, bgThird, bgPlain, playerAvatarSprite;

    static RankElement* Attach(Node& row);
    void Init(int32_t rank, const EventUserModel& user, int32_t day, const EventModel& event);
};

}  // namespace vestara
