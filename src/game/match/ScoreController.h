// The dress-up scene's score holder: every category's score for both models (default, then the
// worn item's style score weighted by the topic factor), the two totals computed once at submit
// with the face-mask and dress rules and the tie bonus, the running and best score keys, and the
// roll-up counters of the two score displays. A match meant as a sure win holds the competitor to
// the player's score in every category, so the player never loses it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class Counting;

class ScoreController : public Behaviour, public Singleton<ScoreController> {
public:
    static constexpr const char* kCollectPointsKey = "COLLECT_XXX_POINTS";
    static constexpr const char* kHighestScoreKey = "HIGHEST_SCORE";
    static constexpr float kFactorScale = 20.0f;
    static constexpr float kDefaultsDelay = 1.5f;  // after scene start
    static constexpr float kFilterDelay = 0.1f;    // after the defaults
    static constexpr int kTieBonusMin = 2;         // tie bonus drawn from [min, max]
    static constexpr int kTieBonusMax = 9;

    float playerScore = 0;
    float competitorScore = 0;
    Counting* playerScoreText = nullptr;      // set by the scene builder: the left score display
    Counting* competitorScoreText = nullptr;  // the right score display
    std::map<int32_t, float> defaultScore;          // type id -> score with nothing chosen
    std::map<int32_t, float> playerItemScore;       // type id -> the player's score there
    std::map<int32_t, float> competitorItemScore;   // type id -> the competitor's score there

    // Hands the player's whole score to the event controller in an event match (the controller
    // adds the current event's id). Unset until events exist.
    std::function<void(int32_t score)> SubmitScoreEvent;
    // Whether this match is a special play (never submitted to an event). Unset: not special.
    std::function<bool()> isSpecialPlay;

    // modelID 0 = player, 1 = competitor. Only categories with a topic factor get a score.
    void SetScore(int modelID, int32_t typeId, const Item& item);
    // The player took the item of typeID off: back to the default, weighted by the factor of the
    // parent category for a sub-category.
    void RemoveScore(int32_t typeID);
    // Both totals, once per match at submit.
    void GradingModel();
    // An item's score in a category: its style score x the topic's factor there x 20; none when
    // the topic has no factor for the category (it never scores there).
    static std::optional<float> WeightedScore(int32_t typeId, const Item& item);

    // Test seam: the outcome of the next grading (true: the player wins), or none. Kept across
    // scenes; used once by the next grading and then cleared.
    static void ForceNextOutcome(std::optional<bool> playerWins);
    static std::optional<bool> ForcedOutcome();
    // The outcome this match is dressed and graded for: the forced one, else a player win when
    // the win-rate rule drew a sure win; none when the ordinary draw decides.
    static std::optional<bool> PlannedOutcome();
    // Rolls `counter` up to `score`.
    void StartCounting(Counting* counter, float score);

    // The scene-start steps (normally run on timers from Start).
    void SetDefaultScores();
    void ApplyFilterScores();
    // Both scene-start steps have run; before that they overwrite the score of a worn item.
    bool StartingScoresApplied() const { return startingScoresApplied_; }

    void Created() override;
    void Start() override;

private:
    static float StyleScore(const Item& item);
    // Sure win: no category of the task scores more for the competitor than for the player.
    void HoldCompetitorToPlayer();
    bool startingScoresApplied_ = false;
};

}  // namespace vestara
