// Builds the match scene: the "match/gameplay" prefab with its backdrop, both models (the
// player's on "DressUp", the competitor's on "Bot Competitor") rigged with one slot per category
// of the loaded task list, and the controllers that order, dress and place them.
#pragma once

namespace vestara {

class Node;
class Prefabs;

class GamePlayScene {
public:
    static constexpr const char* kPrefab = "match/gameplay";

    // False (logged) when the prefab cannot be built; the scene is then empty.
    static bool Build(Node& root, Prefabs& prefabs);
};

}  // namespace vestara
