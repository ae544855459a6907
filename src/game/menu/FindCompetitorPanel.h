// The opponent search before each match: an avatar shuffle that settles on a generated
// competitor and, in a normal match, a grid of topic tiles over which a highlight runs and stops on
// the match's topic, which may be swapped for another for a rewarded ad; then the start button.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"

namespace vestara {

class Node;

class FindCompetitorPanel : public Behaviour, public Singleton<FindCompetitorPanel> {
public:
    // Binds the panel's nodes; null (logged) when one is missing.
    static FindCompetitorPanel* Attach(Node& panel);

    // Called by the home screen right after the panel is shown (normal or event match).
    void ShowPanel();

    void Created() override;
};

}  // namespace vestara
