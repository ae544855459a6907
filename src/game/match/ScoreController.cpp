/*
 * Keeps a score per category id for the player and the competitor and turns them into two totals.
 * Both maps begin with default rows weighted by the topic's factors, and are then overwritten
 * category by category as items are scored or removed. Grading clears the categories that another
 * item rules out, adds up those in the task's filter, settles ties and stores the player's result.
 * The starting steps overwrite both maps, so item scores have to come after them. Grading adds to
 * the totals already held, so it relies on running once per match.
 */
#include "game/match/ScoreController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "game/content/LoadDataController.h"
#include "game/match/Counting.h"
#include "game/match/ItemController.h"
#include "game/match/TypeIndex.h"
#include "game/match/WinRateController.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

// The type id of the category at `index` of the task data's list; 0 when the list is shorter.
int32_t TypeIdAt(int index) {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    return index >= 0 && static_cast<size_t>(index) < types.size() ? types[index].id : 0;
}

// Null means that the topic does not weigh this category, or that no loader exists. The pointer
// leads into the loader's own table, so use it at once and do not keep it.
const Filter* FactorOf(int32_t typeId) {
    if (!LoadDataController::instance) return nullptr;
    const auto& factors = LoadDataController::instance->topicsFactorTypes;
    auto it = factors.find(typeId);
    return it != factors.end() ? &it->second : nullptr;
}

bool InFilter(int32_t typeId) {
    if (!LoadDataController::instance) return false;
    const auto& filter = LoadDataController::instance->task.filter_types;
    return std::find(filter.begin(), filter.end(), typeId) != filter.end();
}

// Clears a category's score; 0 is no category (a task list too short to have it).
void Zero(std::map<int32_t, float>& scores, int32_t typeId) {
    if (typeId != 0) scores[typeId] = 0;
}

// A row holds a position in the task's category list, not a type id. SetDefaultScores translates
// it, and skips rows whose position the list does not reach.
struct DefaultRow {
    int index;
    float score;
};
constexpr DefaultRow kDefaults[] = {
    {TypeIndex::Bag, 2.0f},    {TypeIndex::Blush, 3.0f}, {TypeIndex::Eyebrows, 2.5f}, {TypeIndex::Hair, 2.5f},
    {TypeIndex::Lens, 2.5f},   {TypeIndex::Lips, 2.0f},  {TypeIndex::Eyes, 2.5f},     {TypeIndex::Skin, 0.0f},
};

// The test seam's outcome for the next grading; kept across scenes.
std::optional<bool> forcedOutcome;

const char* OutcomeName(bool playerWins) { return playerWins ? "a player win" : "a player loss"; }

}  // namespace

// The first controller to be created keeps the instance; a later one does not replace it.
void ScoreController::Created() {
    if (!instance) ClaimInstance(this);
}

// The second timer is started inside the first, so the factors are applied about 1.6 seconds after
// the start and never before the defaults exist. The flag is set last, when both maps hold their
// starting values.
void ScoreController::Start() {
    Invoke(kDefaultsDelay, [this] {
        SetDefaultScores();
        Invoke(kFilterDelay, [this] {
            ApplyFilterScores();
            startingScoresApplied_ = true;
        });
    });
}

// Every category is first set to 0 in all three maps, then the table raises some defaults. The two
// models' own scores stay 0 until ApplyFilterScores copies the weighted defaults over.
void ScoreController::SetDefaultScores() {
    for (const Types& t : LoadDataController::CurrentTypes()) {
        defaultScore[t.id] = 0;
        playerItemScore[t.id] = 0;
        competitorItemScore[t.id] = 0;
    }
    for (const DefaultRow& row : kDefaults) {
        if (int32_t id = TypeIdAt(row.index)) defaultScore[id] = row.score;
    }
}

void ScoreController::ApplyFilterScores() {
    if (!LoadDataController::instance) return;
    for (int32_t typeId : LoadDataController::instance->task.filter_types) {
        const Filter* factor = FactorOf(typeId);
        if (!factor) {
            Log::Info("score", "category ", typeId, " of the task has no topic factor; skipped");
            continue;
        }
        // With a default of 2.5 and a factor of 1, both models start at 2.5 x 1 x 20 = 50. A
        // category missing from the defaults counts as 0.
        const float score = defaultScore[typeId] * factor->factor * kFactorScale;
        playerItemScore[typeId] = score;
        competitorItemScore[typeId] = score;
    }
}

float ScoreController::StyleScore(const Item& item) {
    if (item.styles.empty()) {
        Log::Warn("score", "item ", item.id, " has no style score; counted as 0");
        return 0;
    }
    // Only the first style entry counts; further ones are ignored.
    return item.styles.front().score;
}

// A style score of 3 with a factor of 0.5 gives 3 x 0.5 x 20 = 30. An empty result differs from 0:
// SetScore then leaves the old score in place, whereas a 0 would overwrite it.
std::optional<float> ScoreController::WeightedScore(int32_t typeId, const Item& item) {
    const Filter* factor = FactorOf(typeId);
    if (!factor) return std::nullopt;
    return StyleScore(item) * factor->factor * kFactorScale;
}

void ScoreController::ForceNextOutcome(std::optional<bool> playerWins) {
    forcedOutcome = playerWins;
    if (playerWins)
        Log::Info("score", "test seam: the next grading is forced to ", OutcomeName(*playerWins));
    else
        Log::Info("score", "test seam: the next grading is no longer forced");
}

std::optional<bool> ScoreController::ForcedOutcome() { return forcedOutcome; }

// The forced outcome takes precedence over the win-rate draw. Since that draw can only yield true,
// a planned loss comes from the test seam alone.
std::optional<bool> ScoreController::PlannedOutcome() {
    if (forcedOutcome) return forcedOutcome;
    const WinRateController* winRate = WinRateController::instance;
    if (winRate && winRate->isDefinitelyWin) return true;
    return std::nullopt;
}

void ScoreController::SetScore(int modelID, int32_t typeId, const Item& item) {
    const std::optional<float> score = WeightedScore(typeId, item);
    if (!score) return;  // no factor: the category keeps its score
    if (modelID == 0) {
        playerItemScore[typeId] = *score;
    } else if (modelID == 1) {
        competitorItemScore[typeId] = *score;
    } else {
        Log::Warn("score", "unknown model ", modelID);
    }
}

// Only the factor is looked up through the parent category; the default and the stored score stay
// under typeID itself.
void ScoreController::RemoveScore(int32_t typeID) {
    int32_t factorId = typeID;
    if (LoadDataController::instance) {
        const auto& typeData = LoadDataController::instance->typeData;
        auto it = typeData.find(typeID);
        if (it != typeData.end() && it->second.parent_id != 0) factorId = it->second.parent_id;
    }
    const Filter* factor = FactorOf(factorId);
    if (!factor) return;  // no factor: the category never had an item score
    playerItemScore[typeID] = defaultScore[typeID] * factor->factor * kFactorScale;
}

void ScoreController::GradingModel() {
    // Read before the seam is cleared below, because the hold and the tie rule further down still
    // need the outcome. Comparing it with true or false is deliberate: an empty plan equals
    // neither.
    const std::optional<bool> planned = PlannedOutcome();
    if (forcedOutcome) {
        Log::Warn("score", "test seam used: this grading is forced to ", OutcomeName(*forcedOutcome), "; the seam is cleared");
        forcedOutcome.reset();
    }
    const int32_t facemask = TypeIdAt(TypeIndex::Facemask);
    const int32_t lips = TypeIdAt(TypeIndex::Lips);
    const int32_t blush = TypeIdAt(TypeIndex::Blush);
    ItemController* outfit = ItemController::instance;

    // A face mask hides lips and blush.
    if (outfit && facemask) {
        auto it = outfit->idItemSelected.find(facemask);
        if (it != outfit->idItemSelected.end() && it->second != 0) {
            Zero(playerItemScore, lips);
            Zero(playerItemScore, blush);
        }
    }
    // The competitor's mask is recognised by its score, since a mask has no row in the default
    // table and so starts at 0. The player's is recognised by the selected item id.
    if (facemask) {
        auto it = competitorItemScore.find(facemask);
        if (it != competitorItemScore.end() && it->second != 0) {
            Zero(competitorItemScore, lips);
            Zero(competitorItemScore, blush);
        }
    }
    // A dress counts instead of top and bottom, or the other way round.
    bool dressShown = false;
    // The slot's visibility decides, not its score. The size check covers an outfit whose slot
    // list is still empty.
    if (outfit && static_cast<size_t>(TypeIndex::DressSet) < outfit->typeSprite.size()) {
        SpriteRenderer* dress = outfit->typeSprite[TypeIndex::DressSet];
        dressShown = dress && dress->GetNode().ActiveInHierarchy();
    }
    if (dressShown) {
        Zero(playerItemScore, TypeIdAt(TypeIndex::Top));
        Zero(playerItemScore, TypeIdAt(TypeIndex::Bottom));
    } else {
        Zero(playerItemScore, TypeIdAt(TypeIndex::DressSet));
    }

    // This has to follow the clearing above. If a mask had just taken the player's lips from 50 to
    // 0, a hold done earlier would have left the competitor's 40 standing against that 0.
    if (planned == true) HoldCompetitorToPlayer();

    // Scores outside the task's filter are kept in the maps but do not count.
    for (const Types& t : LoadDataController::CurrentTypes()) {
        if (!InFilter(t.id)) continue;
        playerScore += playerItemScore[t.id];
        competitorScore += competitorItemScore[t.id];
    }
    playerScore = std::trunc(playerScore);
    competitorScore = std::trunc(competitorScore);
    // Compared after the fractions are cut off, so 120.9 against 120.2 is a tie at 120. After a
    // hold the competitor can at most equal the player, and the bonus of 2 to 9 then makes the win
    // certain.
    if (playerScore == competitorScore) {
        // Ties never stand: the player gets a small bonus, or, in a match forced to a loss whose
        // competitor wears the best of every category and still only equals the player, the
        // competitor does.
        const auto bonus = static_cast<float>(GetRuntime().Random().gameplay.Range(kTieBonusMin, kTieBonusMax + 1));
        if (planned == false) {
            Log::Info("score", "a forced loss ended level at ", competitorScore, "; the tie bonus goes to the competitor");
            competitorScore += bonus;
        } else {
            playerScore += bonus;
        }
    }
    // This only reports the miss; the totals stay as they were worked out.
    if (planned == false && competitorScore < playerScore)
        Log::Warn("score", "a forced loss could not be reached: ", playerScore, " to ", competitorScore);

    // The tie bonus is already included, so the running sum, the best score and the event all
    // receive the same whole number.
    const int32_t whole = static_cast<int32_t>(playerScore);
    if (Prefs* prefs = GetRuntime().prefs) {
        prefs->SetInt(kCollectPointsKey, prefs->GetInt(kCollectPointsKey, 0) + whole);
        if (whole >= prefs->GetInt(kHighestScoreKey, 0)) prefs->SetInt(kHighestScoreKey, whole);
    } else {
        Log::Warn("score", "no preference store; the running and best scores are not kept");
    }

    const bool eventMode = LoadDataController::instance && LoadDataController::instance->gameMode == GameMode::Event;
    // All three conditions must hold: an event match, not a special play, and a connected
    // receiver. An unset isSpecialPlay counts as not special.
    if (eventMode && !(isSpecialPlay && isSpecialPlay()) && SubmitScoreEvent) SubmitScoreEvent(whole);
}

// Lowers single categories rather than the total. With no category above the player's, the sum
// cannot be above it either: 60 against 40 becomes 40, while 30 against 40 stays 30.
void ScoreController::HoldCompetitorToPlayer() {
    for (const Types& t : LoadDataController::CurrentTypes()) {
        if (!InFilter(t.id)) continue;
        float& theirs = competitorItemScore[t.id];
        const float mine = playerItemScore[t.id];
        if (theirs <= mine) continue;
        Log::Info("score", "sure win: the competitor's ", theirs, " in type ", t.id, " is held to the player's ", mine);
        theirs = mine;
    }
}

void ScoreController::StartCounting(Counting* counter, float score) {
    if (!counter) {
        Log::Warn("score", "no counter to roll up");
        return;
    }
    // The target is set before the roll-up is started.
    counter->destination = score;
    counter->StartCounting();
}

}  // namespace vestara
