/*
 * Runs the search shown before a match: a competitor is drawn while pictures shuffle, a highlight
 * runs over the topic tiles and stops on the match's topic, and the start button is armed.
 * ShowPanel resets the visit and starts SearchSequence, which sets the pace and clears flags that
 * let FixedUpdate do the shuffling and the highlight. The topic is chosen before the highlight
 * moves, so the run merely ends on it. Afterwards the player may swap topics through a rewarded
 * ad, and the start button has the content loader prepare the match. Event matches skip the
 * topics.
 */
#include "game/menu/FindCompetitorPanel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Rng.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/attribution/AdjustManager.h"
#include "game/common/PanelAdjustLayout.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SampleNames.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/PopupChangeTopic.h"
#include "game/menu/TopicInList.h"
#include "game/menu/Transistion.h"
#include "game/shell/GameManager.h"
#include "game/shell/PrefKeys.h"
#include "game/shell/TutorialState.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "FindCompetitorPanel";
// Without this slack a step that is due by the numbers would wait one more fixed step.
constexpr float kStepSlack = 1e-4f;  // float sums of fixed steps fall just short of 0.1

// "ALL" counts only as the first entry of the topic's list. A player country of "ALL" accepts just
// those everywhere-topics, while a player from "FR" gets them as well as topics that list "FR". An
// empty list matches nobody.
bool CountryOk(const Topic& topic, const std::string& country) {
    if (topic.countries.empty()) return false;
    const bool everywhere = topic.countries.front() == "ALL";
    if (country == "ALL") return everywhere;
    return everywhere || std::find(topic.countries.begin(), topic.countries.end(), country) != topic.countries.end();
}

// Starts the fade without waiting for it, so several can run side by side; the sequence awaits
// FadeGroup itself where it has to wait.
void FadeIn(Node* node, float seconds) {
    if (node) FadeGroup(node, 1, seconds);
}

// The running fade is killed first, because its next update would overwrite the zero alpha.
void Transparent(Node* node) {
    if (!node) return;
    node->GetRuntime().GetTweens().Kill(node, false);
    node->groupAlpha = 0;
}

}  // namespace

// ---- The lists.

int32_t FindCompetitorPanel::LapsFor(size_t playable) {
    // Fewer tiles get more laps so that the highlight run does not become too short: 4 tiles at 5
    // laps are 20 steps, 8 at 4 laps are 32, and 9 at 3 laps are 27.
    if (playable < 5) return 5;
    if (playable <= 8) return 4;
    return 3;
}

// Draws one task for each topic that can be offered, then shuffles and trims the playable ones and
// sorts the locked ones by level. It works only on its arguments, so the same sources and the same
// generator state give the same lists. The order and number of draws are part of that result.
FindCompetitorPanel::TopicLists FindCompetitorPanel::BuildTopicLists(const TopicSources& sources, Rng& rng) {
    TopicLists out;
    std::vector<TaskGame> unlock;
    std::set<int32_t> seen;
    for (const Topic& topic : sources.topics) {
        auto group = sources.groupLevelTopic.find(topic.group_level_id);
        // This test comes before the duplicate check, so an entry without a level group or cover
        // does not use up its id; a later complete entry with the same id is still offered.
        if (group == sources.groupLevelTopic.end() || topic.image.empty()) continue;
        if (!seen.insert(topic.id).second) {
            Log::Warn(kTag, "topic ", topic.id, " is listed twice; the first entry is offered");
            continue;
        }
        const int32_t level = group->second.level;
        // Pointers into sources.tasks, which stays unchanged for the whole call; the drawn task is
        // copied into the lists.
        std::vector<const TaskGame*> qualifying;
        if (CountryOk(topic, sources.country))
            for (const TaskGame& task : sources.tasks)
                if (task.require_topic == topic.id && task.category_id == 1) qualifying.push_back(&task);
        // Reached and playable are kept apart for the VIP case. At level 4 a topic of level 6 is
        // locked, but with vip 1 it is playable though not reached, and so escapes the filter
        // below.
        const bool reached = sources.curLevel >= level;
        const bool playable = reached || topic.vip == 1;
        std::vector<const TaskGame*> candidates = qualifying;
        // Everywhere-topics offer only the tasks shipped with the app, of topics the loader has; a
        // VIP topic above the player's level draws from all its tasks.
        if (playable && reached && sources.country == "ALL")
            std::erase_if(candidates, [&](const TaskGame* t) {
                return t->in_local != 1 || !sources.topicTable.contains(topic.id);
            });
        // A topic left without a task appears in neither list, not even as locked.
        if (candidates.empty()) continue;
        // Range excludes its upper end, so the size is a valid bound, and the check above
        // guarantees at least one candidate.
        const TaskGame& drawn = *candidates[static_cast<size_t>(rng.Range(0, static_cast<int>(candidates.size())))];
        (playable ? unlock : out.lock).push_back(drawn);
        // Topic and level are filed for locked topics too; the sort below and the tiles look them
        // up by the task's require_topic.
        out.topics[topic.id] = topic;
        out.levels[topic.id] = level;
    }
    // Shuffled by moving a drawn remaining entry to the new list, again and again.
    while (!unlock.empty()) {
        const size_t at = static_cast<size_t>(rng.Range(0, static_cast<int>(unlock.size())));
        out.unlock.push_back(unlock[at]);
        unlock.erase(unlock.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (out.unlock.size() > kMostPlayable) out.unlock.resize(kMostPlayable);
    // Playable topics give up room only when at least two locked ones exist. The cut comes after
    // the shuffle, so which topics drop out is random.
    if (out.unlock.size() > kPlayableBesideLocked && out.lock.size() > 1) out.unlock.resize(kPlayableBesideLocked);
    // The lowest level comes first, as the next topic to reach. Topics of equal level keep the
    // order of the remote list.
    std::stable_sort(out.lock.begin(), out.lock.end(), [&](const TaskGame& a, const TaskGame& b) {
        return out.levels[a.require_topic] < out.levels[b.require_topic];
    });
    // Counted after the trimming, since the laps depend on the topics that are kept: 7 playable
    // ones give 4 laps.
    out.numberRandomTopic = LapsFor(out.unlock.size());
    return out;
}

// The pointer leads into listTopics_ and holds as long as that map is not replaced. Null means the
// task's topic was not among those offered.
const Topic* FindCompetitorPanel::TopicOf(const TaskGame& task) const {
    auto it = listTopics_.find(task.require_topic);
    return it == listTopics_.end() ? nullptr : &it->second;
}

int32_t FindCompetitorPanel::LevelOf(const TaskGame& task) const {
    auto it = listLevels_.find(task.require_topic);
    return it == listLevels_.end() ? 0 : it->second;
}

void FindCompetitorPanel::EnsureLists() {
    if (listsBuilt_) return;
    // Set before the work, so both Start and ShowPanel may call this and the draw happens once;
    // later visits show the same lists.
    listsBuilt_ = true;
    sampleName = SampleNames::Load(GetRuntime());
    TopicSources sources;
    if (const FirebaseController* remote = FirebaseController::instance) {
        sources.topics = remote->topicData.topics;
        sources.groupLevelTopic = remote->groupLevelTopic;
        sources.country = remote->country;
    } else {
        Log::Warn(kTag, "no remote configuration; no topic is offered");
    }
    if (const LoadDataController* loader = LoadDataController::instance) {
        sources.tasks = loader->taskData.tasks;
        sources.topicTable = loader->topicData;
    } else {
        Log::Warn(kTag, "no content loader; no topic is offered");
    }
    if (const Prefs* prefs = GetRuntime().prefs) sources.curLevel = prefs->GetInt(PrefKeys::kCurLevel, 0);
    // Uses the gameplay generator because the result decides which topics can be played. Names and
    // pictures draw from the cosmetic one.
    TopicLists lists = BuildTopicLists(sources, GetRuntime().Random().gameplay);
    listTopicsUnlock = std::move(lists.unlock);
    listTopicsLock = std::move(lists.lock);
    numberRandomTopic = lists.numberRandomTopic;
    listTopics_ = std::move(lists.topics);
    listLevels_ = std::move(lists.levels);
    Log::Info(kTag, listTopicsUnlock.size(), " playable and ", listTopicsLock.size(), " locked topics at level ",
              sources.curLevel, "; ", numberRandomTopic, " highlight laps");
}

// ---- Binding.

FindCompetitorPanel* FindCompetitorPanel::Attach(Node& panel) {
    // Finds the parts first and adds the panel's component only when the nodes, the tiles and the
    // popup are all there, so a failed call leaves no half-bound panel component.
    PrefabBinder bind(panel, "FindCompetitorPanel");
    Node* backdrop = bind.Node("bg");
    Node* body = bind.Node("content");
    auto* title = bind.Get<UIText>("content/objTitle/textNewMatch");
    Node* block = bind.Node("content/objAvatarBlock");
    auto* playerImage = bind.Get<UIImage>("content/objAvatarBlock/playerFrame/playerAvatar");
    auto* player = bind.Get<UIText>("content/objAvatarBlock/playerPlate/playerName");
    auto* rivalImage = bind.Get<UIImage>("content/objAvatarBlock/competitorFrame/competitorAvatar");
    auto* rival = bind.Get<UIText>("content/objAvatarBlock/competitorPlate/competitorName");
    Node* versus = bind.Node("content/objAvatarBlock/objVS");
    Node* grid = bind.Node("content/objListTopic");
    auto* particle = bind.Get<ParticleEffect>("content/particleSelectedTopic");
    auto* start = bind.Get<Button>("content/startBtn");
    Node* popupNode = bind.Node("popupChangeTopic");
    if (!bind.Ok()) return nullptr;  // logged
    std::vector<TopicInList*> tiles;
    for (int k = 0; k < kTileCount; ++k) {
        Node* tile = grid->Child(static_cast<size_t>(k));
        // The panel component does not exist yet, so the tiles are attached without an owner and
        // get it further down.
        TopicInList* t = tile ? TopicInList::Attach(*tile, nullptr) : nullptr;
        if (!t) {
            Log::Error(kTag, "tile ", k, " of ", grid->Path(), " is missing or incomplete; the panel is not attached");
            return nullptr;
        }
        tiles.push_back(t);
    }
    PopupChangeTopic* popup = PopupChangeTopic::Attach(*popupNode);
    if (!popup) return nullptr;  // logged
    // A component already on the node is used again instead of adding a second one.
    auto* self = panel.Get<FindCompetitorPanel>() ? panel.Get<FindCompetitorPanel>() : panel.Add<FindCompetitorPanel>();
    self->bg = backdrop;
    self->content = body;
    self->textNewMatch = title;
    self->objAvatarBlock = block;
    self->playerAvatar = playerImage;
    self->playerName = player;
    self->competitorAvatar = rivalImage;
    self->competitorName = rival;
    self->objVS = versus;
    self->objListTopic = grid;
    self->particleSelectedTopic = particle;
    self->startBtn = start;
    self->popupChangeTopic = popup;
    self->topicInLists = tiles;
    for (TopicInList* t : tiles) t->panel = self;
    // The search moves this block to another height; the layout's own position is kept so that
    // ResetVisit can put it back.
    self->avatarBlockStart_ = block->Rect().anchoredPosition;
    if (!body->Get<PanelAdjustLayout>()) body->Add<PanelAdjustLayout>();
    start->onClick.Connect([self] { self->OnClickStart(); }).Release();
    // The popup reports only the outcome. Which tile it was opened for is held in
    // indexTopicChange.
    popup->onRewarded = [self] { self->ChangeTopicPlayDone(); };
    popup->onNoReward = [self] { self->RefreshLockedTiles(); };
    return self;
}

void FindCompetitorPanel::Created() { ClaimInstance(this); }

void FindCompetitorPanel::Start() { EnsureLists(); }

void FindCompetitorPanel::Hidden() {
    Behaviour::Hidden();
    rewardLoaded_.Disconnect();
    // Both flags at done make FixedUpdate idle, so a hidden panel neither shuffles nor moves the
    // highlight.
    isRandomAvatarDone = true;
    isRandomTopicDone = true;
}

// ---- The search.

void FindCompetitorPanel::ShowPanel() {
    EnsureLists();
    Node& node = GetNode();
    if (!node.ActiveSelf()) node.SetActive(true);
    // The old sequence must end before the reset; otherwise it would go on changing tiles and
    // flags of the new visit. The new one starts last because it reads what ResetVisit sets.
    StopAllRoutines();
    ResetVisit();
    if (PanelAdjustLayout* safe = content->Get<PanelAdjustLayout>()) safe->Apply();
    // A rewarded ad may finish loading while the panel is open, and the locked tiles are then
    // refreshed. Hidden drops this connection.
    rewardLoaded_ = IronsourceController::OnRewardLoaded.Connect([this] { RefreshLockedTiles(); });
    StartRoutine(SearchSequence());
}

void FindCompetitorPanel::ResetVisit() {
    // Callbacks remember the number they started with and drop their answer when it differs, so a
    // late cover or catalogue from an earlier visit changes nothing.
    ++visit_;
    eventVisit_ = LoadDataController::IsEventMatch();
    noPlayable_ = false;
    armed_ = false;
    starting_ = false;
    isCanSelectTopic = false;
    isRandomCoverDone = false;
    // Done means not running here: FixedUpdate must rest until the sequence opens each phase.
    isRandomAvatarDone = true;
    isRandomTopicDone = true;
    temp = 0;
    currentRandomTopic = 0;
    countRandomTopic = 0;
    topicPlay = 0;
    indexTopicChange = 0;
    listTopicsShow.clear();
    // The home screen may have opened the panel as a popup (content grown from nothing): the
    // search's own entrance replaces that.
    GetRuntime().GetTweens().Kill(content, false);
    content->localScale = {1, 1, 1};
    Transparent(bg);
    Transparent(textNewMatch->GetNode().Parent());
    Transparent(objVS);
    Transparent(playerName->GetNode().Parent());
    Transparent(competitorName->GetNode().Parent());
    // The move is stopped before the position is restored, or it would carry the block away again.
    GetRuntime().GetTweens().Kill(objAvatarBlock, false);
    objAvatarBlock->Rect().anchoredPosition = avatarBlockStart_;
    competitorName->SetText(kSearchingText);
    Node& start = startBtn->GetNode();
    GetRuntime().GetTweens().Kill(&start, false);
    start.SetActive(false);
    startBtn->interactable = true;
    objListTopic->SetActive(!eventVisit_);
    for (TopicInList* tile : topicInLists) tile->Reset();
    particleSelectedTopic->Stop(true);
    if (popupChangeTopic->GetNode().ActiveSelf()) popupChangeTopic->GetNode().SetActive(false);
}

// Playable topics are listed before locked ones, and the rest of the class relies on it: an index
// below PlayableCount is a playable tile. With 5 playable topics, tiles 0 to 4 can be played and
// the locked ones start at 5.
void FindCompetitorPanel::FillTiles() {
    for (const auto* list : {&listTopicsUnlock, &listTopicsLock})
        for (const TaskGame& task : *list)
            if (listTopicsShow.size() < static_cast<size_t>(kTileCount)) listTopicsShow.push_back(task);
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) return;
    const int32_t playable = PlayableCount();
    for (size_t i = 0; i < listTopicsShow.size(); ++i) {
        const Topic* topic = TopicOf(listTopicsShow[i]);
        if (!topic) continue;
        const int32_t index = static_cast<int32_t>(i);
        const bool isUnlock = index < playable;
        // Playable tiles are given level 0; only locked ones carry the level they need.
        const int32_t level = isUnlock ? 0 : LevelOf(listTopicsShow[i]);
        loader->LoadSprite(topic->image, topic->in_local,
                           [this, token = Token(), visit = visit_, index, isUnlock, level, shown = *topic](SpritePtr sprite) {
                               // The cover may arrive after the panel is gone or was opened again,
                               // so both are checked before a member is touched. The topic was
                               // captured by value for the same reason.
                               if (token.expired() || visit != visit_) return;
                               if (!sprite) {
                                   Log::Warn(kTag, "the cover of topic ", shown.id, " could not be had; its tile stays empty");
                                   return;
                               }
                               topicInLists[static_cast<size_t>(index)]->Init(sprite, shown, isUnlock, index, level);
                           });
    }
}

// Zero for event matches, which makes the range checks of the choosing and swapping methods refuse
// each tile there.
int32_t FindCompetitorPanel::PlayableCount() const {
    if (eventVisit_) return 0;
    return static_cast<int32_t>(std::min(listTopicsUnlock.size(), static_cast<size_t>(kTileCount)));
}

// Without a preference store this is false, so the match is treated as the first and gets the
// tutorial topic.
bool FindCompetitorPanel::FirstMatchPlayed() const {
    const Prefs* prefs = GetRuntime().prefs;
    return prefs && prefs->GetInt(PrefKeys::kFirstTimePlayGame, 0) != 0;
}

// The timeline of one visit. It waits by time, except for the highlight, where it waits for the
// flag AdvanceHighlight sets.
Routine FindCompetitorPanel::SearchSequence() {
    Runtime& runtime = GetRuntime();
    // The background has to be in before the other parts start. Of those, only the last fade is
    // awaited; they all take the same time.
    co_await FadeGroup(bg, 1, kBackgroundFade);
    FadeIn(textNewMatch->GetNode().Parent(), kTitleFade);
    FadeIn(objVS, kTitleFade);
    FadeIn(playerName->GetNode().Parent(), kTitleFade);
    co_await FadeGroup(competitorName->GetNode().Parent(), 1, kTitleFade);

    if (const GameManager* profile = GameManager::instance) {
        playerName->SetText(profile->playerName);
        if (profile->playerAvatar) playerAvatar->SetSprite(profile->playerAvatar);
    }
    co_await Wait(kShuffleDelay);
    // The step timer is shared by both phases, so it is cleared before the flag lets FixedUpdate
    // run.
    temp = 0;
    isRandomAvatarDone = false;
    SoundController::PlaySFX(runtime, "find_opponent_start");
    if (!eventVisit_) FillTiles();
    co_await Wait(kSearchSeconds);

    DrawCompetitor();
    co_await Wait(kFoundPause);
    // An event match has no topic to pick, so the start button is armed as soon as the competitor
    // is found.
    if (eventVisit_) {
        isRandomCoverDone = true;
        ArmStart();
        co_return;
    }

    SoundController::PlaySFX(runtime, "find_opponent_done");
    co_await AnchorMoveY(objAvatarBlock, kAvatarBlockY, kBlockMoveSeconds);
    for (TopicInList* tile : topicInLists) tile->AnimShow();
    const int32_t playable = PlayableCount();
    if (playable == 0) {
        // Nothing to highlight: the loader chooses the match's task at the start.
        Log::Warn(kTag, "no playable topic is listed; the match's task is chosen by the content loader");
        noPlayable_ = true;
        co_await Wait(kTilesPause);
        isRandomCoverDone = true;
        // The same pauses as on the normal path, so the button does not appear early.
        co_await Wait(kLockDelay + kArmDelay);
        ArmStart();
        co_return;
    }
    // The result is fixed here, before the highlight starts; the particle can therefore wait at
    // its tile already.
    topicPlay = ChooseTopicPlay();
    MoveParticleTo(topicPlay);
    co_await Wait(kTilesPause);

    // Only playable tiles take part in the highlight; the locked ones behind them keep their look.
    for (int32_t i = 0; i < playable; ++i) topicInLists[static_cast<size_t>(i)]->ChangeStatus(STATUS_TOPIC::random_off);
    temp = 0;
    currentRandomTopic = 0;
    countRandomTopic = 0;
    isRandomTopicDone = false;
    SoundController::PlaySFX(runtime, "random_topic_start");
    co_await Until([this] { return isRandomTopicDone; });

    SoundController::PlaySFX(runtime, "random_topic_done");
    particleSelectedTopic->Play();
    isRandomCoverDone = true;
    topicInLists[static_cast<size_t>(topicPlay)]->ChangeStatus(STATUS_TOPIC::unlock_play);
    co_await Wait(kLockDelay);
    // ShowConfirmChangeTopic accepts only tiles with the locked status. Until the tutorial is done
    // the other playable tiles do not get it, so no swap by ad is offered.
    if (TutorialState::Done(runtime))
        for (int32_t i = 0; i < playable; ++i)
            if (i != topicPlay) topicInLists[static_cast<size_t>(i)]->ChangeStatus(STATUS_TOPIC::locked);
    co_await Wait(kArmDelay);
    ArmStart();
}

void FindCompetitorPanel::FixedUpdate() {
    const float dt = Clock::kFixedDelta;
    // The picture shuffle comes first and returns, so the two phases do not both use temp in one
    // step.
    if (!isRandomAvatarDone) {
        temp += dt;
        if (temp + kStepSlack >= kShuffleStep) {
            // Subtracting the step instead of clearing the timer keeps the remainder, so the
            // rhythm does not drift.
            temp -= kShuffleStep;
            ShowRandomAvatar();
        }
        return;
    }
    if (isRandomTopicDone) return;
    float speed = speedRandomTask;
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // values; infinity needs the second test. The 1 is stored back, so the warning does not repeat
    // each step.
    if (!(speed > 0) || !std::isfinite(speed)) {
        Log::Warn(kTag, "highlight speed ", speed, " would never move it; 1 is used");
        speed = speedRandomTask = 1;
    }
    temp += dt * speed;
    // A loop, because a high speed can make several moves due at once: if a move takes 0.1 and a
    // fixed step is 0.02 s, speed 10 adds 0.2 and moves the highlight two tiles. The flag is
    // tested too, so it does not run past the chosen tile.
    while (!isRandomTopicDone && temp + kStepSlack >= kShuffleStep) {
        temp -= kShuffleStep;
        AdvanceHighlight();
    }
}

void FindCompetitorPanel::ShowRandomAvatar() {
    const GameManager* profile = GameManager::instance;
    if (!profile || profile->sampleAvatars.empty()) return;
    const auto& avatars = profile->sampleAvatars;
    // Drawn from the cosmetic generator, so the number of pictures shown does not shift the
    // gameplay draws.
    const size_t at = static_cast<size_t>(GetRuntime().Random().cosmetic.Range(0, static_cast<int>(avatars.size())));
    if (avatars[at]) competitorAvatar->SetSprite(avatars[at]);
}

void FindCompetitorPanel::DrawCompetitor() {
    // Ends the shuffle first; otherwise FixedUpdate could replace the final picture.
    isRandomAvatarDone = true;
    Rng& rng = GetRuntime().Random().cosmetic;
    GameManager* profile = GameManager::instance;
    if (profile && !profile->sampleAvatars.empty()) {
        const auto& avatars = profile->sampleAvatars;
        const SpritePtr& drawn = avatars[static_cast<size_t>(rng.Range(0, static_cast<int>(avatars.size())))];
        if (drawn) competitorAvatar->SetSprite(drawn);
        // Picture and name are also kept in the profile, where they outlast this panel's own
        // display.
        profile->competitorAvatar = drawn;
    } else {
        Log::Warn(kTag, "no sample avatars; the competitor keeps the layout's picture");
    }
    if (sampleName.empty()) sampleName = SampleNames::Load(GetRuntime());
    const std::string& name = sampleName[static_cast<size_t>(rng.Range(0, static_cast<int>(sampleName.size())))];
    competitorName->SetText(name);
    if (profile) profile->competitorName = name;
}

// Needs at least one playable tile, which the sequence checks before calling. Later matches draw
// evenly among the playable tiles; the first match looks for the tutorial topic and falls back to
// tile 0.
int32_t FindCompetitorPanel::ChooseTopicPlay() {
    const int32_t playable = PlayableCount();
    if (FirstMatchPlayed()) return GetRuntime().Random().gameplay.Range(0, playable);
    const FirebaseController* remote = FirebaseController::instance;
    const int32_t tutorialTopic = remote ? remote->topic_tutorial : 0;
    for (int32_t i = 0; i < playable; ++i)
        if (listTopicsShow[static_cast<size_t>(i)].require_topic == tutorialTopic) return i;
    Log::Warn(kTag, "the tutorial topic ", tutorialTopic, " is not playable; the first tile is the first match's");
    return 0;
}

// Moves the highlight one tile and ends the run once the laps are done and it stands on topicPlay.
// With 3 playable tiles, 5 laps and tile 1 chosen, step 15 wraps to tile 0 and completes the fifth
// lap, and step 16 lights tile 1 and stops. In general it takes laps times tiles plus topicPlay
// steps.
void FindCompetitorPanel::AdvanceHighlight() {
    const int32_t playable = PlayableCount();
    if (playable <= 0) {
        isRandomTopicDone = true;
        return;
    }
    if (++currentRandomTopic >= playable) {
        currentRandomTopic = 0;
        ++countRandomTopic;
    }
    for (int32_t i = 0; i < playable; ++i)
        topicInLists[static_cast<size_t>(i)]->ChangeStatus(i == currentRandomTopic ? STATUS_TOPIC::random_on
                                                                                   : STATUS_TOPIC::random_off);
    if (countRandomTopic >= numberRandomTopic && currentRandomTopic == topicPlay) {
        isRandomTopicDone = true;
        if (SoundController* sound = SoundController::instance) sound->StopSFX();
    }
}

void FindCompetitorPanel::MoveParticleTo(int32_t index) {
    if (index < 0 || index >= kTileCount) return;
    Node& particle = particleSelectedTopic->GetNode();
    // The particle is moved by the distance between the two centres, since it and the tiles have
    // different parents. Calling this again for the same tile moves nothing.
    const Vec2 delta = topicInLists[static_cast<size_t>(index)]->GetNode().ScreenCentre() - particle.ScreenCentre();
    // Screen positions run down, anchored ones up.
    UIRect& rect = particle.Rect();
    rect.anchoredPosition = rect.anchoredPosition + Vec2{delta.x, -delta.y};
}

// Until this runs, OnClickStart ignores taps. Choosing topics is opened at the same moment, but
// not for an event match.
void FindCompetitorPanel::ArmStart() {
    armed_ = true;
    starting_ = false;
    startBtn->interactable = true;
    isCanSelectTopic = !eventVisit_;
    PopupAnimation::Grow(startBtn->GetNode(), kButtonGrow);
}

// ---- Choosing and swapping.

void FindCompetitorPanel::SelectTopicPlay(int32_t index) {
    // Once the start was tapped the loader may already be preparing the old choice, so it must not
    // change any more.
    if (starting_ || index < 0 || index >= PlayableCount()) {
        Log::Info(kTag, "tile ", index, " cannot be chosen now");
        return;
    }
    // The old choice steps down first; the tapped tile is chosen last.
    for (int32_t i = 0; i < kTileCount; ++i)
        if (i != index) topicInLists[static_cast<size_t>(i)]->SelectTopicPlay(index);
    // Playing tile and topicPlay have to agree, because PrepareMatch takes the task from
    // topicPlay.
    topicInLists[static_cast<size_t>(index)]->SelectTopicPlay(index);
    topicPlay = index;
    MoveParticleTo(index);
}

void FindCompetitorPanel::ShowConfirmChangeTopic(int32_t index) {
    if (starting_ || index < 0 || index >= PlayableCount() ||
        topicInLists[static_cast<size_t>(index)]->Status() != STATUS_TOPIC::locked) {
        Log::Info(kTag, "tile ", index, " is not offered for a swap now");
        return;
    }
    TopicInList* tile = topicInLists[static_cast<size_t>(index)];
    const IronsourceController* ads = IronsourceController::instance;
    // The ad may have gone since the tile was last drawn, so it is asked for again here; the
    // locked tiles are refreshed and the tapped one shows that no swap is possible.
    if (!ads || !ads->RewardedVideoAvailable()) {
        RefreshLockedTiles();
        tile->OnClickChangeTopicDisable();
        return;
    }
    if (GameManager* profile = GameManager::instance) profile->currentTopic = tile->topic.name;
    // Kept for ChangeTopicPlayDone, as the reward callback carries no tile.
    indexTopicChange = index;
    popupChangeTopic->Init(tile->imageTopic->sprite, tile->topic.locale.en);
    popupChangeTopic->Open();
}

void FindCompetitorPanel::ChangeTopicPlayDone() {
    const int32_t index = indexTopicChange;
    // The conditions are checked again because time has passed since the popup opened: the match
    // may be starting, or the tile may no longer be locked.
    if (starting_ || index < 0 || index >= PlayableCount() ||
        topicInLists[static_cast<size_t>(index)]->Status() != STATUS_TOPIC::locked) {
        Log::Warn(kTag, "a swap reward for tile ", index, " arrived when it could no longer be made");
        return;
    }
    // The old topic does not become locked, so it needs no ad to be chosen again. This must run
    // before topicPlay changes, while that still names the old tile.
    topicInLists[static_cast<size_t>(topicPlay)]->ChangeStatus(STATUS_TOPIC::unlock_non_play);
    topicPlay = index;
    TopicInList* chosen = topicInLists[static_cast<size_t>(index)];
    chosen->ChangeStatus(STATUS_TOPIC::unlock_play);
    RefreshLockedTiles();
    MoveParticleTo(index);
    if (AdjustManager* attribution = AdjustManager::instance) attribution->PushEvent_Change_topic(chosen->topic.name);
}

// Sets the locked status again on tiles that already have it, so their look can follow a change in
// ad availability. Called when an ad has loaded, was missing, or ended with or without a reward.
void FindCompetitorPanel::RefreshLockedTiles() {
    for (TopicInList* tile : topicInLists)
        if (tile->Status() == STATUS_TOPIC::locked) tile->ChangeStatus(STATUS_TOPIC::locked);
}

// ---- The start.

void FindCompetitorPanel::OnClickStart() {
    // Refuses taps before the search has finished and second taps while a match is being prepared.
    if (!armed_ || starting_) return;
    // Acts once: given back only when the match could not be prepared.
    starting_ = true;
    startBtn->interactable = false;
    isCanSelectTopic = false;
    if (eventVisit_) {
        Ready();
        return;
    }
    PrepareMatch();
}

void FindCompetitorPanel::PrepareMatch() {
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Error(kTag, "no content loader; the match cannot be prepared");
        MatchPrepared(false);
        return;
    }
    // The answer may come before the call returns (a shipped catalogue) or later.
    struct Pending {
        bool returned = false;
        std::optional<bool> answer;
    };
    // Shared with the callback, which may run after this method has returned.
    auto pending = std::make_shared<Pending>();
    auto done = [this, token = Token(), visit = visit_, pending](bool ok) {
        if (token.expired() || visit != visit_) return;
        // An answer that comes during the loader call is only stored, so that the call's return
        // value is looked at first. A later answer goes straight to MatchPrepared.
        if (!pending->returned) {
            pending->answer = ok;
            return;
        }
        MatchPrepared(ok);
    };
    bool chosen = true;
    // Without a playable tile the loader picks the task itself and its return value says whether
    // it found one. Otherwise the task of the chosen tile is set first, since SetTopicByTask works
    // from it.
    if (noPlayable_) {
        chosen = loader->StartNormalGame(done);
    } else {
        loader->task = listTopicsShow[static_cast<size_t>(topicPlay)];
        loader->SetTopicByTask(done);
    }
    pending->returned = true;
    if (!chosen) {
        ShowItemDataNullPopup();
        return;
    }
    if (pending->answer) MatchPrepared(*pending->answer);
}

void FindCompetitorPanel::MatchPrepared(bool ok) {
    if (ok) {
        Ready();
        return;
    }
    // The previous match's catalogue would be played with this topic: stay, say so, and let the
    // player try again.
    ShowOfflinePopup();
    starting_ = false;
    startBtn->interactable = true;
    // Can be set without asking for an event match, because those go straight to Ready and do not
    // come through here.
    isCanSelectTopic = true;
}

// Last step before the home screen takes over: hands the style's name to the loading transition
// and the topic to the profile. An event match passes neither on.
void FindCompetitorPanel::Ready() {
    if (!eventVisit_) {
        const LoadDataController* loader = LoadDataController::instance;
        const Topic* shown = noPlayable_ ? nullptr : TopicOf(listTopicsShow[static_cast<size_t>(topicPlay)]);
        // No tile was chosen by the panel in this case, so the topic the loader settled on is
        // shown.
        if (!shown && loader) shown = &loader->topic;
        const std::string styleName = shown ? shown->locale.en : "";
        if (Transistion* transition = Transistion::instance)
            transition->styleName = styleName;
        else
            Log::Warn(kTag, "no loading transition; the style \"", styleName, "\" is not shown");
        // Also replaces the name ShowConfirmChangeTopic left there for a swap the player may have
        // declined.
        if (GameManager* profile = GameManager::instance; profile && shown) profile->currentTopic = shown->name;
        if (!TutorialState::Done(GetRuntime())) AnalyticsLogger::LogTutorialAction("click", "click_start_match", 2);
    }
    if (MainMenuController* menu = MainMenuController::instance)
        menu->ReadyBtn();
    else
        Log::Error(kTag, "no home screen controller; the match cannot be started");
}

// The home screen's popups open here once the menu has them.
void FindCompetitorPanel::ShowOfflinePopup() {
    Log::Error(kTag, "the catalogue of topic ", LoadDataController::instance ? LoadDataController::instance->task.require_topic : 0,
               " could not be had; the match does not start (offline popup)");
}

void FindCompetitorPanel::ShowItemDataNullPopup() {
    Log::Error(kTag, "no task can be played at this level; the match does not start (item-data-null popup)");
}

}  // namespace vestara
