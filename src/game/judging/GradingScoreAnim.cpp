/*
 * Runs the reveal of a match's scores and then hands over to the result popup. StartGrading
 * launches one coroutine, Grading, which reveals the player, then the competitor, settles the
 * winner and opens the popup. RevealSide starts a PlayAnim for each point and moves on after fixed
 * waits, so item effects, counters and sounds run beside it. The sparks collect in bulletFly,
 * which FlySparks sends off and RemoveSparks empties, so the list holds one half of one side at a
 * time. The scores and the counter texts come from ScoreController, the worn items from
 * ItemController and CompetitorModel.
 */
#include "game/judging/GradingScoreAnim.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsUserProperties.h"
#include "game/common/HapticManager.h"
#include "game/common/SoundController.h"
#include "game/content/LoadDataController.h"
#include "game/judging/ContestantCard.h"
#include "game/judging/PopupResult.h"
#include "game/match/CompetitorModel.h"
#include "game/match/Counting.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/ModelRig.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "judging";
constexpr float kPi = 3.14159265358979f;
// The score panel's place below the top of the screen (design px, y up), kept clear of the notch.
constexpr float kPanelY = -6.f;
// The winner banner grows in with an overshoot.
constexpr float kBannerPopSeconds = 0.35f;

// Only the categories up to Blush are pointed out.
constexpr int kLastRevealed = TypeIndex::Blush;

// PlayAnim asks this for each index from DressSet to Bottom, so another category inside that range
// keeps the larger swell.
bool IsBodyCover(int index) { return index == TypeIndex::DressSet || index == TypeIndex::Top || index == TypeIndex::Bottom; }

// The local position under parent of a world position (the match screen's world nodes are not
// rotated).
Vec3 ToLocal(const Node* parent, Vec3 world) {
    if (!parent) return world;
    Vec3 origin = parent->WorldPosition(), scale = parent->WorldScale();
    // A parent flattened to scale 0 on an axis cannot be divided by, so the plain offset is passed
    // on. Otherwise a parent at x 2 with scale 0.5 turns world x 3 into (3 - 2) / 0.5 = 2.
    auto div = [](float v, float s) { return s != 0 ? v / s : v; };
    return {div(world.x - origin.x, scale.x), div(world.y - origin.y, scale.y), div(world.z - origin.z, scale.z)};
}

// Where a screen element is in the world (z 0).
Vec3 WorldOfScreen(const Node& node) {
    Vec3 w = DesignToWorld(node.GetRuntime(), node.ScreenCentre());
    // FlySparks flattens the start of each arc to z 0 as well, so the whole flight stays in one
    // plane.
    w.z = 0;
    return w;
}

}  // namespace

// Looks everything up first and adds the show only when all the nodes and both cards are there, so
// a failure leaves no half-wired show. The prefabs and both rigs are kept by address and have to
// outlive it.
GradingScoreAnim* GradingScoreAnim::Attach(Node& screen, Prefabs& prefabs, ModelRig& player, ModelRig& competitor) {
    PrefabBinder bind(screen, "GradingScoreAnim");
    Node* blue = bind.Node("bulletBlue");
    Node* red = bind.Node("bulletRed");
    auto* head = bind.Get<SpriteRenderer>("transformPlayer/head");
    auto* rivalHead = bind.Get<SpriteRenderer>("transformCompetitor/head");
    Node* panel = bind.Node("rayCast/countingPanel");
    Node* left = bind.Node("rayCast/countingPanel/leftFrame");
    Node* right = bind.Node("rayCast/countingPanel/rightFrame");
    Node* badge = bind.Node("rayCast/countingPanel/versus");
    Node* banner = bind.Node("rayCast/winnersObject");
    Node* result = bind.Node("rayCast/popupResult");
    Node* top = bind.Node("rayCast/topBar");
    Node* exit = bind.Node("rayCast/panelSafe/btnExit");
    // The returned effects are dropped. These calls count towards the Ok check below, because
    // PlayAnim plays the effect on clones of these two nodes.
    bind.Get<ParticleEffect>("bulletBlue");
    bind.Get<ParticleEffect>("bulletRed");
    if (!bind.Ok()) return nullptr;  // logged
    // Each display carries its contestant's avatar and name.
    ContestantCard* leftCard = ContestantCard::Attach(*left, true);
    ContestantCard* rightCard = ContestantCard::Attach(*right, false);
    if (!leftCard || !rightCard) return nullptr;  // logged
    // The fields are filled after Add returns, so whatever runs inside Add still sees them null.
    auto* show = screen.CreateChild("GradingScoreAnim")->Add<GradingScoreAnim>();
    show->bulletBlue = blue;
    show->bulletRed = red;
    show->playerHead = head;
    show->competitorHead = rivalHead;
    show->countingPanel = panel;
    show->playerScore = left;
    show->competitorScore = right;
    show->versus = badge;
    show->winnersObject = banner;
    show->popupResult = result;
    show->topBar = top;
    show->btnExit = exit;
    show->prefabs = &prefabs;
    show->playerRig = &player;
    show->competitorRig = &competitor;
    return show;
}

void GradingScoreAnim::Created() { ClaimInstance(this); }

// ---- the points ---------------------------------------------------------------------------------

void GradingScoreAnim::GetValue() {
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    // Assigning rather than appending makes a repeated call rebuild the lists. The head has to be
    // element 0, because PlayAnim treats index 0 as the head.
    playerIdSelected.assign(1, playerHead);
    competitorIdSelected.assign(1, competitorHead);
    const ItemController* items = ItemController::instance;
    const CompetitorModel* rival = CompetitorModel::instance;
    // The index i is a category's position and addresses typeSprite and modelItem, while the
    // choices are looked up by the id stored at that position. The two are not interchangeable.
    for (int i = 0; i <= kLastRevealed && static_cast<size_t>(i) < types.size(); ++i) {
        const int32_t id = types[i].id;
        if (items && static_cast<size_t>(i) < items->typeSprite.size() && items->typeSprite[i]) {
            // A missing entry and an entry of 0 or less both mean that nothing is worn in this
            // category.
            auto it = items->idItemSelected.find(id);
            if (it != items->idItemSelected.end() && it->second > 0) playerIdSelected.push_back(items->typeSprite[i]);
        }
        // A choice outside its list (an empty category) puts nothing on the competitor.
        if (rival && static_cast<size_t>(i) < rival->modelItem.size() && rival->modelItem[i] && rival->ChosenItem(id))
            competitorIdSelected.push_back(rival->modelItem[i]);
    }
    playerNumberItem = static_cast<int>(playerIdSelected.size());
    competitorNumberItem = static_cast<int>(competitorIdSelected.size());
    Log::Info(kTag, "points to reveal: ", playerNumberItem, " for the player, ", competitorNumberItem, " for the competitor");
}

// ---- the reveal ---------------------------------------------------------------------------------

void GradingScoreAnim::StartGrading() {
    // The flag stays set after the show has ended, so a late call is turned away just like an
    // overlapping one.
    if (isGrading_) {
        Log::Info(kTag, "the reveal is already running");
        return;
    }
    isGrading_ = true;
    // Points are listed at the countdown; a reveal started without them lists them now.
    if (playerIdSelected.empty() || competitorIdSelected.empty()) GetValue();
    StartRoutine(Grading());
}

// Both totals are copied before the first wait, so the counters and the choice of the winner use
// the same numbers even if ScoreController changes meanwhile. Without a score holder both are 0,
// which counts as a win for the player.
Routine GradingScoreAnim::Grading() {
    const ScoreController* scores = ScoreController::instance;
    const float player = scores ? scores->playerScore : 0.f;
    const float rival = scores ? scores->competitorScore : 0.f;

    co_await Wait(kStartDelay);
    ShowScorePanel();
    co_await Wait(kAfterFadeDelay);

    // Awaited, and before the competitor, for two reasons: both sides share bulletFly, and only
    // the player's pass draws part_. With part_ still 0 the competitor would roll up its whole
    // score (1 - 0) after its first half.
    co_await RevealSide(true, player);
    // The competitor steps in front.
    PlayerLayer(CompetitorModel::kLoseLayer);
    co_await RevealSide(false, rival);

    // The totals alone decide; a player level with the competitor wins.
    const bool playerWins = !(player < rival);
    // The result and the streaks are settled before the closing animations. The popup works out
    // the winner again from the scores, so its test and this one have to stay the same.
    ApplyWinner(playerWins);

    co_await HideScorePanel();
    co_await Wait(kBannerDelay);
    co_await ShowWinner();
    OpenResult();
}

// With 5 points, items 0 and 1 take 2 x 0.6 s, the flight 0.6 s, items 2 to 4 take 3 x 0.6 s, the
// second flight 0.6 s and the settling 0.65 s, which makes 4.85 s for the side.
Routine GradingScoreAnim::RevealSide(bool isPlayer, float score) {
    const std::vector<SpriteRenderer*>& points = isPlayer ? playerIdSelected : competitorIdSelected;
    // The count and the list are separate public fields, so the smaller of the two bounds the
    // index.
    const int n = std::min(isPlayer ? playerNumberItem : competitorNumberItem, static_cast<int>(points.size()));
    // The first half, a part of the score (the player's share drawn, the competitor's the rest),
    // then the second half and the whole score.
    for (int i = 0; i < n / 2; ++i) {
        // Started without being awaited, so an item may still be shrinking back while the next one
        // swells.
        StartRoutine(PlayAnim(i, points[i], isPlayer));
        co_await Wait(waitZoomIN);
    }
    // When only the head is listed, n / 2 is 0 and nothing flies here, yet the pulse, the wait and
    // the partial count still happen.
    FlySparks(isPlayer);
    co_await Wait(kFlightSeconds);
    if (isPlayer) part_ = GetRuntime().Random().judging.Range(kPartMin, kPartMax);
    // The list has to be empty before the second half adds its sparks, or the next FlySparks would
    // send these off again.
    RemoveSparks();
    // With part_ at 0.4 and a score of 100, the player's counter stops at 40 and the competitor's
    // at 60 before each goes on to 100.
    CountTo(isPlayer, score * (isPlayer ? part_ : 1 - part_));
    for (int i = n / 2; i < n; ++i) {
        StartRoutine(PlayAnim(i, points[i], isPlayer));
        co_await Wait(waitZoomIN);
    }
    FlySparks(isPlayer);
    co_await Wait(kFlightSeconds);
    RemoveSparks();
    CountTo(isPlayer, score);
    co_await Wait(duration / 2);
}

Routine GradingScoreAnim::PlayAnim(int i, SpriteRenderer* item, bool isPlayer) {
    if (!item) co_return;
    // Made before any wait, so the spark is already in bulletFly when its half flies, and placed
    // before the item swells. It stays hidden until show runs. If none can be made, the item gets
    // no effect at all.
    Node* spark = MakeSpark(isPlayer, *item);
    if (!spark) co_return;
    // RemoveSparks can destroy the spark while this coroutine is waiting. The token tells show
    // that the node is gone.
    auto sparkAlive = spark->Token();
    auto show = [spark, sparkAlive] {
        if (sparkAlive.expired()) return;
        spark->SetActive(true);
        if (auto* effect = spark->Get<ParticleEffect>()) effect->Play();
    };
    if (i == 0) {  // the head: its spark at once
        show();
        co_return;
    }
    Node& node = item->GetNode();
    // The resting scale is kept so that the item swells in proportion and returns to exactly this
    // size. Only x is read, so the item is taken to be scaled evenly.
    const float scale = node.localScale.x;
    const ModelRig* rig = isPlayer ? playerRig : competitorRig;
    bool cover = false;
    // The index i counts revealed points and not categories, so the rig is asked which slot holds
    // this renderer. Without a rig the item gets the larger swell.
    for (int c = TypeIndex::DressSet; rig && c <= TypeIndex::Bottom; ++c) cover = cover || (rig->Slot(c) == item && IsBodyCover(c));
    SoundController::PlaySFX(GetRuntime(), "zoom_item");
    // An item resting at scale 0.5 grows to 0.6, a body cover only to 0.525.
    co_await ScaleTo(&node, scale * (cover ? kSwellCover : kSwellItem), kSwellSeconds);
    // The highlight is found by its position as the item's second child, so the order of the
    // children matters.
    if (Node* highlight = node.Child(1)) {
        highlight->localPosition.y = 0;
        highlight->SetActive(true);
        co_await MoveX(highlight, kSweepX, kSweepSeconds, Ease::Linear);
        highlight->SetActive(false);
    } else {
        // An item without a highlight waits as long as a sweep would take, which keeps the rhythm
        // of the others.
        co_await Wait(kSweepSeconds);
    }
    // The spark appears after 0.2 s of swelling and 0.4 s of sweeping. That adds up to waitZoomIN,
    // so lengthening either one would delay the spark past the moment the next step begins.
    show();
    co_await ScaleTo(&node, scale, kSwellSeconds);
}

Node* GradingScoreAnim::MakeSpark(bool isPlayer, const SpriteRenderer& item) {
    Node* templ = isPlayer ? bulletBlue : bulletRed;
    if (!templ || !prefabs) return nullptr;
    Node* spark = prefabs->Clone(*templ, templ->Parent());
    if (!spark) return nullptr;
    spark->SetName(isPlayer ? "sparkBlue" : "sparkRed");
    spark->SetActive(false);
    Vec3 at = item.GetNode().WorldPosition();
    at.z = 0;
    spark->SetWorldPosition(at);
    // From here bulletFly keeps track of the clone, and RemoveSparks is what destroys it.
    bulletFly.push_back(spark);
    return spark;
}

// The sparks stay in the list after this call. The caller has to wait kFlightSeconds and then call
// RemoveSparks.
void GradingScoreAnim::FlySparks(bool isPlayer) {
    Runtime& runtime = GetRuntime();
    Node* display = isPlayer ? playerScore : competitorScore;
    if (!display) return;
    const Vec3 end = WorldOfScreen(*display);
    for (Node* spark : bulletFly) {
        SoundController::PlaySFX(runtime, "bullet_fly");
        Vec3 from = spark->WorldPosition();
        from.z = 0;
        // Each spark draws its own height, so sparks bound for the same display spread out. part_
        // comes from the same generator, so adding or reordering draws changes the values that
        // follow.
        const float height = runtime.Random().judging.Range(kArcHeightMin, kArcHeightMax);
        std::vector<Vec3> path;
        // The arc is worked out in world space, where both ends are known, and then converted
        // point by point, because the tween moves the spark within its parent.
        for (const Vec3& p : ListPoint(from, end, height)) path.push_back(ToLocal(spark->Parent(), p));
        spark->localPosition.z = 0;
        // The arrival is felt once, also when the sparks are cleared before they land.
        Runtime* rt = &runtime;
        PathTo(spark, std::move(path), kFlightSeconds, Ease::Linear).OnComplete([rt] { HapticManager::SelectionHaptic(*rt); });
    }
    // Once per flight and not per spark, so the counter pulses once however many sparks arrive.
    StartRoutine(ScalingText(isPlayer));
}

void GradingScoreAnim::RemoveSparks() {
    Runtime& runtime = GetRuntime();
    for (Node* spark : bulletFly) {
        // Finished while the spark still exists, so that its completion callback runs before the
        // node is destroyed.
        runtime.GetTweens().Kill(spark, true);
        runtime.Destroy(spark);
    }
    bulletFly.clear();
}

Routine GradingScoreAnim::ScalingText(bool isPlayer) {
    Counting* counter = CounterOf(isPlayer);
    if (!counter) co_return;
    Node* text = &counter->GetNode();
    // The pulse starts 0.4 s into the 0.6 s flight, so the text is already growing when the sparks
    // land.
    co_await Wait(kPulseDelay);
    co_await ScaleTo(text, kPulseScale, kPulseSeconds);
    co_await ScaleTo(text, 1, kPulseSeconds);
}

// Null without a score holder or when the holder has no such text, so callers have to be ready for
// null.
Counting* GradingScoreAnim::CounterOf(bool isPlayer) const {
    const ScoreController* scores = ScoreController::instance;
    if (!scores) return nullptr;
    return isPlayer ? scores->playerScoreText : scores->competitorScoreText;
}

void GradingScoreAnim::CountTo(bool isPlayer, float value) {
    if (ScoreController* scores = ScoreController::instance)
        scores->StartCounting(CounterOf(isPlayer), value);
    else
        Log::Warn(kTag, "no score holder; the score display stays as it is");
}

// ---- the score panel ----------------------------------------------------------------------------

void GradingScoreAnim::ShowScorePanel() {
    if (!countingPanel) return;
    const float notch = GetRuntime().GetDevice().NotchHeight();
    // The y axis points up, so a notch of 40 puts the panel at -6 - 40 = -46.
    if (countingPanel->IsUI()) countingPanel->Rect().anchoredPosition.y = kPanelY - notch;
    // Below a notch the panel comes down to the models' heads: the badge between the displays
    // would sit on the player's hat, so it stays out.
    if (versus) versus->SetActive(notch <= 0);
    for (Node* display : {playerScore, competitorScore})
        if (ContestantCard* card = display ? display->Get<ContestantCard>() : nullptr) card->Fill();
    // Set before the panel is switched on, so it does not flash at full strength before the fade.
    countingPanel->groupAlpha = 0;
    countingPanel->SetActive(true);
    FadeGroup(countingPanel, 1, kPanelFadeSeconds);
    // The top bar and the exit button give the panel their place until it leaves; the match
    // cannot be left while the scores are revealed.
    StartRoutine(StepAside(true));
    for (bool isPlayer : {true, false}) {
        Counting* counter = CounterOf(isPlayer);
        StartRoutine(FadeInDisplay(isPlayer ? playerScore : competitorScore, counter ? &counter->GetNode() : nullptr));
    }
}

Routine GradingScoreAnim::FadeInDisplay(Node* display, Node* counter) {
    if (!display) co_return;
    if (counter) counter->SetActive(false);
    if (auto* image = display->Get<UIImage>()) image->color.a = 0;
    display->SetActive(true);
    co_await FadeGraphic(display, 1, kPanelFadeSeconds);
    if (counter) counter->SetActive(true);
}

Routine GradingScoreAnim::StepAside(bool away) {
    if (topBar) co_await FadeGroup(topBar, away ? 0.f : 1.f, kPanelFadeSeconds);
}

Routine GradingScoreAnim::HideScorePanel() {
    if (!countingPanel) co_return;
    // The panel's own pieces fade; the displays then slide out to both sides.
    for (size_t c = 0; c < countingPanel->ChildCount(); ++c) {
        Node* piece = countingPanel->Child(c);
        if (piece != playerScore && piece != competitorScore) FadeGroup(piece, 0, kPanelFadeSeconds);
    }
    StartRoutine(StepAside(false));
    // Nothing awaits the single fades. This wait is as long as they are, so the slide begins once
    // the pieces are gone.
    co_await Wait(kPanelFadeSeconds);
    AnchorMoveX(competitorScore, kExitX, kExitSeconds);
    // Both slides take the same time, so awaiting the second one covers the first as well.
    co_await AnchorMoveX(playerScore, -kExitX, kExitSeconds);
    if (playerScore) playerScore->SetActive(false);
    if (competitorScore) competitorScore->SetActive(false);
    countingPanel->SetActive(false);
}

// ---- the result ---------------------------------------------------------------------------------

void GradingScoreAnim::PlayerLayer(const char* layerName) {
    // The whole model moves: slots with their layers and masks, the body, the canvas and the shadow.
    if (ItemController* items = ItemController::instance) items->SetOrderLayerResultScene(layerName);
}

void GradingScoreAnim::ApplyWinner(bool playerWins) {
    // The flag is set before any work, so a repeated call cannot lengthen a streak twice. The
    // streaks are updated even when there is no match controller.
    if (winnerDone_) return;
    winnerDone_ = true;
    GameController* game = GameController::instance;
    if (game)
        game->Winner(playerWins);
    else
        Log::Warn(kTag, "no match controller; the result of the match is not applied");
    UpdateStreaks(playerWins);
}

void GradingScoreAnim::UpdateStreaks(bool playerWins) {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) {
        Log::Warn(kTag, "no preference store; the streaks are not kept");
        return;
    }
    // A stored streak below 0 reads as 0; one at the top of the range stays there.
    auto grown = [](int32_t v) { return v < 0 ? 1 : (v == std::numeric_limits<int32_t>::max() ? v : v + 1); };
    // From 3 wins and 0 losses, a win stores 4 and 0 while a loss stores 0 and 1, so one of the
    // two is 0 after each match.
    int32_t win = prefs->GetInt(PrefKeys::kWinStreak, 0), lose = prefs->GetInt(PrefKeys::kLoseStreak, 0);
    win = playerWins ? grown(win) : 0;
    lose = playerWins ? 0 : grown(lose);
    // Both values go into one transaction, so a failed save cannot leave a longer win streak
    // beside an old losing streak.
    const bool saved = prefs->Transaction([&](Prefs& store) {
        store.SetInt(PrefKeys::kWinStreak, win);
        store.SetInt(PrefKeys::kLoseStreak, lose);
        return true;
    });
    if (!saved) {
        Log::Error(kTag, "the streaks could not be saved; they stay as they were");
        return;
    }
    // Reached only after a successful save, so analytics never reports a streak that was not
    // stored.
    AnalyticsUserProperties::SendUserProperty(PrefKeys::kWinStreak, win);
    AnalyticsUserProperties::SendUserProperty(PrefKeys::kLoseStreak, lose);
}

Routine GradingScoreAnim::ShowWinner() {
    SoundController::PlaySFX(GetRuntime(), "display_text_winner");
    if (winnersObject) {
        winnersObject->localScale = {0, 0, 1};
        winnersObject->SetActive(true);
        // Not awaited: the banner grows during the wait below, which also holds the pace when
        // there is no banner.
        ScaleTo(winnersObject, 1, kBannerPopSeconds, Ease::OutBack);
    }
    co_await Wait(kBannerSeconds);
}

void GradingScoreAnim::OpenResult() {
    PopupResult* popup = PopupResult::instance;
    // The popup may not be attached yet, in which case it is set up now on the node bound by
    // Attach.
    if (!popup && popupResult) popup = PopupResult::Attach(*popupResult);
    if (!popup) {
        Log::Error(kTag, "the match screen has no result popup; the match ends here");
        return;
    }
    popup->Open();
}

// ---- the arc ------------------------------------------------------------------------------------

std::vector<Vec3> GradingScoreAnim::ListPoint(Vec3 startPoint, Vec3 endPoint, float height) {
    std::vector<Vec3> points;
    points.reserve(kArcPoints);
    // Dividing by kArcPoints - 1 puts t at 0, 0.1 and so on up to 1, so both ends of the arc are
    // among the points.
    for (int k = 0; k < kArcPoints; ++k)
        points.push_back(SampleParabola(startPoint, endPoint, height, static_cast<float>(k) / (kArcPoints - 1)));
    return points;
}

// The rise follows half a sine wave: 0 at both ends and the full height at t 0.5. From (0, 0) to
// (4, 0) with height 1 the middle is (2, 1).
Vec3 GradingScoreAnim::SampleParabola(Vec3 start, Vec3 end, float height, float t) {
    const Vec3 travel = end - start;
    const Vec3 base = start + travel * t;
    const float rise = std::sin(kPi * t) * height;
    if (std::fabs(start.y - end.y) < 0.1f) return {base.x, base.y + rise, base.z};
    // The two cross products give a direction at right angles to the travel, in the upright plane
    // through both ends. From (0, 0) to (3, 4) it is (48, -36), turned round to (-48, 36) because
    // the path climbs. With height 1 the middle moves from (1.5, 2) to (0.7, 2.6).
    const Vec3 levelDirection = end - Vec3{start.x, end.y, start.z};
    const Vec3 right = travel.Cross(levelDirection);
    Vec3 up = right.Cross(travel);
    if (end.y > start.y) up = up * -1.f;
    const float length = up.Length();
    // When the end is straight above or below the start, levelDirection is zero and so is up. The
    // spark then keeps to the straight line, and nothing is divided by zero.
    if (length <= 1e-5f) return base;
    return base + up / length * rise;
}

}  // namespace vestara
