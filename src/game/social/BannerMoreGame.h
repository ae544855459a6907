// One page of the more-games carousel: the game's banner (a loading marker until it arrives) and
// its description, shown once the banner is there. A banner that cannot be had leaves the marker
// and writes "Not Exits" to the log.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vestara {

class Node;
class UIImage;
class UIText;
struct Moregame;

class BannerMoreGame : public Component {
public:
    UIImage* banner = nullptr;
    UIText* txtDescription = nullptr;
    Node* loading = nullptr;

    static BannerMoreGame* Attach(Node& page);
    // Asks the content loader for the banner (shipped or from the content server).
    void Init(const Moregame& game);
};

}  // namespace vestara
