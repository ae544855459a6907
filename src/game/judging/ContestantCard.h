// A contestant's avatar and name on the match screen (the cards shown at submit and the score
// displays of the judging show), filled from the player profile. When no opponent search has named
// the competitor, one of the pack's competitor names and a sample avatar other than the player's
// are drawn and kept in the profile, so every screen of the match shows the same competitor.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Sprite.h"

namespace vestara {

class Node;
class Runtime;
class UIImage;
class UIText;

class ContestantCard : public Component {
public:
    UIImage* avatar = nullptr;
    UIText* name = nullptr;
    bool isPlayer = true;

    // Binds the card's "avatar" image and "name" text; null (logged) when either is missing.
    static ContestantCard* Attach(Node& card, bool isPlayer);

    // Shows its contestant as the profile has them now (the competitor drawn first if need be).
    void Fill();

    // Gives the profile a competitor when it has none: a name drawn from the pack's competitor
    // names (SampleNames) and one of the sample avatars, not the player's own when another
    // is there. Draws on the cosmetic random stream.
    static void EnsureCompetitor(Runtime& runtime);
};

}  // namespace vestara
