// The daily features on the home screen, bound in one place: the mission panel and its button,
// the prize wheel and the spin button, the login calendar with its claim popup, the daily gift
// and the flash-sale button and popup. Refuses (logged) when a part is missing.
#pragma once

namespace vestara {

class Node;

class DailyFeatures {
public:
    static bool Attach(Node& home);
};

}  // namespace vestara
