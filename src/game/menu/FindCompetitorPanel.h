// The opponent search before each match: an avatar shuffle that settles on a generated
// competitor and, in a normal match, a grid of topic tiles over which a highlight runs and stops on
// the match's topic, which may be swapped for another for a rewarded ad; then the start button.
//
// The topic lists are built once, when the panel first starts: the playable topics (level reached,
// or VIP), one drawn task each, shuffled and cut to 12 (10 when more than one locked topic waits),
// and the topics locked by level, lowest level first. Each visit runs the search once. The start
// hands over only when the chosen topic's catalogue is in place; otherwise the player stays on the
// panel, told the content could not be had, with the start button given back. An event match
// (the event fixed the task) shows no tiles and draws only the opponent.
//
// Prefab "menu/find_competitor_panel", nested in the home screen as `findCompetitorPanel`. The home
// screen calls ShowPanel (the panel makes itself visible and plays its own entrance).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "game/config/ContentRecords.h"
#include "game/content/TaskRecords.h"
#include "game/content/TopicRecords.h"

namespace vestara {

class Button;
class Node;
class ParticleEffect;
class PopupChangeTopic;
class Rng;
class TopicInList;
class UIImage;
class UIText;

class FindCompetitorPanel : public Behaviour, public Singleton<FindCompetitorPanel> {
public:
    static constexpr const char* kPrefab = "menu/find_competitor_panel";
    static constexpr int kTileCount = 12;
    static constexpr size_t kMostPlayable = 12;
    static constexpr size_t kPlayableBesideLocked = 10;  // when more than one locked topic waits
    static constexpr float kShuffleStep = 0.1f;          // fixed-step seconds per shuffle
    static constexpr float kAvatarBlockY = 443;          // where the contestants go once found
    // The search's timing, in seconds.
    static constexpr float kBackgroundFade = 0.3f;
    static constexpr float kTitleFade = 0.5f;
    static constexpr float kShuffleDelay = 0.1f;
    static constexpr float kSearchSeconds = 1.7f;
    static constexpr float kFoundPause = 0.5f;
    static constexpr float kBlockMoveSeconds = 0.5f;
    static constexpr float kTilesPause = 0.5f;
    static constexpr float kLockDelay = 0.6f;
    static constexpr float kArmDelay = 0.6f;
    static constexpr float kButtonGrow = 0.2f;
    static constexpr const char* kSearchingText = "Searching...";

    // ---- Layout.
    float speedRandomTask = 1;
    Node* bg = nullptr;       // the full-screen backdrop
    Node* content = nullptr;  // everything else, kept clear of the notch
    UIText* textNewMatch = nullptr;
    Button* startBtn = nullptr;
    Node* objAvatarBlock = nullptr;  // both contestants and the emblem
    UIImage* playerAvatar = nullptr;
    UIImage* competitorAvatar = nullptr;
    UIText* competitorName = nullptr;
    UIText* playerName = nullptr;
    Node* objVS = nullptr;
    Node* objListTopic = nullptr;
    ParticleEffect* particleSelectedTopic = nullptr;
    PopupChangeTopic* popupChangeTopic = nullptr;
    std::vector<TopicInList*> topicInLists;
    std::vector<std::string> sampleName;

    // ---- The search.
    bool isRandomCoverDone = false;
    float temp = 0;
    int32_t currentRandomTopic = 0;
    int32_t countRandomTopic = 0;
    int32_t numberRandomTopic = 4;
    int32_t topicPlay = 0;
    int32_t indexTopicChange = 0;
    bool isRandomTopicDone = true;
    bool isRandomAvatarDone = true;
    std::vector<TaskGame> listTopicsShow;
    std::vector<TaskGame> listTopicsUnlock;
    std::vector<TaskGame> listTopicsLock;
    bool isCanSelectTopic = false;

    // What the topic lists are built from.
    struct TopicSources {
        std::vector<Topic> topics;              // the loaded topic list, in order
        std::vector<TaskGame> tasks;
        std::map<int32_t, Topic> topicTable;    // the loader's topics by id
        std::map<int32_t, LevelTopic> groupLevelTopic;
        std::string country = "ALL";
        int32_t curLevel = 0;
    };
    struct TopicLists {
        std::vector<TaskGame> unlock;
        std::vector<TaskGame> lock;
        int32_t numberRandomTopic = 5;
        std::map<int32_t, Topic> topics;   // the listed tasks' topics by id
        std::map<int32_t, int32_t> levels; // their unlock levels by topic id
    };
    // The playable and locked lists (draws on rng).
    static TopicLists BuildTopicLists(const TopicSources& sources, Rng& rng);
    // Highlight laps for that many playable topics: 5 below 5, 4 up to 8, 3 from 9.
    static int32_t LapsFor(size_t playable);

    // Binds the panel's nodes and tiles; null (logged) when one is missing.
    static FindCompetitorPanel* Attach(Node& panel);

    // Called by the home screen when the match is to start (normal or event match): the search
    // runs once.
    void ShowPanel();

    // From the tiles and the swap popup.
    void SelectTopicPlay(int32_t index);
    void ShowConfirmChangeTopic(int32_t index);
    void ChangeTopicPlayDone();
    // Every tile offered for a swap shows whether an ad can be watched now.
    void RefreshLockedTiles();
    void OnClickStart();

    // Tiles of playable topics this visit (the first tiles of the grid).
    int32_t PlayableCount() const;
    // The visit is an event match's (no tiles).
    bool EventVisit() const { return eventVisit_; }
    // The start button has been armed and not yet used.
    bool StartArmed() const { return armed_ && !starting_; }
    // The topic shown by a listed task (null when unknown).
    const Topic* TopicOf(const TaskGame& task) const;
    int32_t LevelOf(const TaskGame& task) const;

    void Created() override;
    void Start() override;
    void Hidden() override;
    void FixedUpdate() override;

private:
    void EnsureLists();
    void ResetVisit();
    void FillTiles();
    void ShowRandomAvatar();
    void DrawCompetitor();
    void AdvanceHighlight();
    void MoveParticleTo(int32_t index);
    int32_t ChooseTopicPlay();
    void ArmStart();
    Routine SearchSequence();
    // The start: the chosen task's catalogue is prepared, then the match is handed over.
    void PrepareMatch();
    void MatchPrepared(bool ok);
    void Ready();
    void ShowOfflinePopup();
    void ShowItemDataNullPopup();
    bool FirstMatchPlayed() const;

    bool listsBuilt_ = false;
    bool eventVisit_ = false;
    bool noPlayable_ = false;  // the grid has no playable topic: the loader chooses the task
    bool armed_ = false;
    bool starting_ = false;
    uint64_t visit_ = 0;
    Vec2 avatarBlockStart_{0, 0};
    std::map<int32_t, Topic> listTopics_;
    std::map<int32_t, int32_t> listLevels_;
    ScopedConnection rewardLoaded_;
};

}  // namespace vestara
