// The judging show: once the competitor is on stage, each model's worn items are pointed out one by
// one (the item swells, its highlight sweeps across it, a coloured spark leaves it), the sparks jump
// along arcs into that model's score display and the score rolls up in two stages, a random part
// first and the rest after the second half of the items. The player goes first; then the player's
// model steps behind the competitor, the winner step applies the result (decided by the totals
// alone), the streaks are stored, the score panel leaves, the winner's banner shows and the result
// popup opens. The show runs once per match and cannot be skipped.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/core/Math.h"

namespace vestara {

class Counting;
class ModelRig;
class Node;
class Prefabs;
class SpriteRenderer;

class GradingScoreAnim : public Behaviour, public Singleton<GradingScoreAnim> {
public:
    // Timing of the reveal, in seconds.
    static constexpr float waitZoomIN = 0.6f;     // between two items
    static constexpr float duration = 1.3f;       // score settle time; half of it is waited
    static constexpr float kFlightSeconds = 0.6f;  // a spark's jump
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kPanelFadeSeconds = 0.5f;
    static constexpr float kAfterFadeDelay = 0.2f;
    // An item swells by this much (the body covers less, they are large), over kSwellSeconds.
    static constexpr float kSwellCover = 1.05f;
    static constexpr float kSwellItem = 1.2f;
    static constexpr float kSwellSeconds = 0.2f;
    // The highlight sweeps to this local x over kSweepSeconds.
    static constexpr float kSweepX = -5.f;
    static constexpr float kSweepSeconds = 0.4f;
    // The share of the score rolled up after the first half of a model's items: drawn in [min, max].
    static constexpr float kPartMin = 0.2f, kPartMax = 0.7f;
    // A spark's arc: kArcPoints points, its height (units) drawn in [min, max].
    static constexpr int kArcPoints = 11;
    static constexpr float kArcHeightMin = 0.5f, kArcHeightMax = 1.5f;
    // The counter's pulse when sparks arrive.
    static constexpr float kPulseDelay = 0.4f, kPulseScale = 1.5f, kPulseSeconds = 0.7f;
    // The score panel's exit: displays slide out to +-kExitX (design px).
    static constexpr float kExitX = 650.f;
    static constexpr float kExitSeconds = 0.5f;
    static constexpr float kBannerDelay = 1.f;
    static constexpr float kBannerSeconds = 2.f;

    // Spark templates (hidden world particle effects): blue for the player, red for the competitor.
    Node* bulletBlue = nullptr;
    Node* bulletRed = nullptr;
    // The score displays the sparks fly to (left: the player, right: the competitor).
    Node* playerScore = nullptr;
    Node* competitorScore = nullptr;
    // Each model's head: always the first point of its list.
    SpriteRenderer* playerHead = nullptr;
    SpriteRenderer* competitorHead = nullptr;
    // The points to reveal, in order (GetValue), and their counts (heads included).
    std::vector<SpriteRenderer*> playerIdSelected;
    std::vector<SpriteRenderer*> competitorIdSelected;
    int playerNumberItem = 0;
    int competitorNumberItem = 0;
    // Sparks made and not yet cleared.
    std::vector<Node*> bulletFly;

    // The rest of the screen the show drives (bound by Attach; the rigs set by the scene builder).
    Node* countingPanel = nullptr;
    Node* versus = nullptr;  // the badge between the displays
    Node* winnersObject = nullptr;
    Node* popupResult = nullptr;
    // Step aside while the score panel takes the top of the screen.
    Node* topBar = nullptr;
    Node* btnExit = nullptr;
    ModelRig* playerRig = nullptr;
    ModelRig* competitorRig = nullptr;
    Prefabs* prefabs = nullptr;

    // Binds the show to the match screen (the scene's "gameplay" node); null (logged) when a node
    // it needs is missing.
    static GradingScoreAnim* Attach(Node& screen, Prefabs& prefabs, ModelRig& player, ModelRig& competitor);

    // Builds both point lists: the head, then the slots of categories DressSet to Blush that are
    // worn (the competitor's: chosen and in its lists).
    void GetValue();
    // Starts the reveal; a second call does nothing.
    void StartGrading();
    bool IsGrading() const { return isGrading_; }
    // The winner step has run (once per match).
    bool WinnerDone() const { return winnerDone_; }

    // One point's effect: a spark at the item; an item (not the head) swells and its highlight
    // sweeps across it before the spark shows.
    Routine PlayAnim(int i, SpriteRenderer* item, bool isPlayer);
    // The pulse of a side's counter as its sparks arrive.
    Routine ScalingText(bool isPlayer);

    // The arc of a spark: kArcPoints points from start to end.
    static std::vector<Vec3> ListPoint(Vec3 startPoint, Vec3 endPoint, float height);
    // The point at t in [0, 1] of an arc of that height from start to end: straight up where the two
    // are level, else away from the line between them on the upper side.
    static Vec3 SampleParabola(Vec3 start, Vec3 end, float height, float t);

    void Created() override;

private:
    Routine Grading();
    // One model's points: sparks in two halves, the counter rolled to a part and then the whole.
    Routine RevealSide(bool isPlayer, float score);
    // Both displays and the panel fade in; each counter appears when its display is in.
    void ShowScorePanel();
    Routine FadeInDisplay(Node* display, Node* counter);
    Routine HideScorePanel();
    // The top bar and the exit button fade out (away) or back in.
    Routine StepAside(bool away);
    // Every spark in bulletFly jumps to the display; the counter pulses.
    void FlySparks(bool isPlayer);
    // Clears bulletFly: sparks still in the air land at once (their arrival is felt), then go.
    void RemoveSparks();
    void CountTo(bool isPlayer, float value);
    // The player's whole model (slots, body, canvas, shadow) moves to the layer behind the
    // competitor; the winner step brings it back in front after a win.
    void PlayerLayer(const char* layerName);
    void ApplyWinner(bool playerWins);
    void UpdateStreaks(bool playerWins);
    Routine ShowWinner();
    void OpenResult();
    Node* MakeSpark(bool isPlayer, const SpriteRenderer& item);
    Counting* CounterOf(bool isPlayer) const;

    float part_ = 0;  // the share of the player's score rolled up after the first half
    bool isGrading_ = false;
    bool winnerDone_ = false;
};

}  // namespace vestara
