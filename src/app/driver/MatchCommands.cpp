// Driver commands on the match: set one up on a task or through an event and open the match
// scene, put an item on the player's model as the screen would, and read both looks and totals.
#include <chrono>
#include <functional>
#include <thread>

#include "app/Driver.h"
#include "app/driver/DriverAreas.h"
#include "app/driver/DriverCommands.h"
#include "app/driver/DriverSupport.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/core/Text.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/match/CompetitorModel.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/ItemScrollView.h"
#include "game/match/ScoreController.h"
#include "game/match/TypeController.h"
#include "game/match/TypeIndex.h"
#include "game/match/TypeMakeupController.h"
#include "game/match/UIController.h"
#include "game/rig/ModelController.h"
#include "io/Http.h"

namespace vestara {

using namespace driver;

namespace {

constexpr double kNetworkSeconds = 35;  // beyond the HTTP client's own time-out
constexpr int kDefaultsFrames = 600;
constexpr double kZoomSeconds = 2;      // a zoom takes 0.5 s
constexpr double kIntroSeconds = 10;    // input comes on after 1.5 s (4.5 s in the first match)

bool InMatch(Driver& d) { return d.GetRuntime().GetScenes().ActiveName() == "GamePlay"; }

// Sets up a match on a given task (or through an event) and opens the match scene, for testing
// before the menus that normally do it. Waiting for the content server polls the HTTP client
// without running frames, so no game time passes while an answer travels.
json Match(Driver& d, std::string_view rest) {
    Runtime& runtime = d.GetRuntime();
    std::string_view first = NextWord(rest);
    bool isEvent = first == "event";
    std::string_view idText = isEvent ? Trim(rest) : Trim(first);
    auto id = text::ParseInt(idText);
    if (!id || (!isEvent && !Trim(rest).empty())) return Fail("match needs TASK_ID or event EVENT_ID (whole numbers)");
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) return Fail("no content loader in this run");
    auto pollUntil = [&runtime](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kNetworkSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (runtime.http) runtime.http->Poll();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    if (!pollUntil([loader] { return loader->isDataLoaded; })) return Fail("the content is still loading");

    bool answered = false, ready = false;
    auto done = [&answered, &ready](bool ok) {
        ready = ok;
        answered = true;
    };
    if (!isEvent) {
        const TaskGame* task = nullptr;
        for (const TaskGame& t : loader->taskData.tasks)
            if (t.id == *id) task = &t;
        if (!task) return Fail("no task " + std::to_string(*id));
        loader->gameMode = GameMode::Normal;
        loader->task = *task;
        loader->SetTopicByTask(done);
    } else {
        const FirebaseController* remote = FirebaseController::instance;
        const EventModel* event = nullptr;
        if (remote && remote->eventModeData)
            for (const auto* list : {&remote->eventModeData->current, &remote->eventModeData->next})
                for (const EventModel& e : *list)
                    if (e.event_id == *id && !event) event = &e;
        if (!event) return Fail("no event " + std::to_string(*id));
        EventModel chosen = *event;
        if (!loader->StartEventGame(chosen, done))
            return Fail("event " + std::to_string(*id) + " has no task of topic " + std::to_string(chosen.topic_id));
    }
    if (!pollUntil([&answered] { return answered; }) || !ready)
        return Fail("the catalogue of topic " + std::to_string(loader->task.require_topic) + " cannot be had");

    Scenes& scenes = runtime.GetScenes();
    SceneSwitch opened = SwitchScene(d, [&scenes] { return scenes.Load("GamePlay"); }, "GamePlay");
    if (opened == SceneSwitch::Refused) return Fail("no GamePlay scene");
    if (opened == SceneSwitch::TimedOut) return Fail("the GamePlay scene did not load");
    // The models' default pictures: shipped ones arrive in the scene's first frame.
    auto defaultsIn = [] { return ModelController::instance && ModelController::instance->DefaultsLoaded(); };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kNetworkSeconds);
    for (int i = 0; i < kDefaultsFrames && !defaultsIn(); ++i) {
        if (std::chrono::steady_clock::now() > deadline) break;
        d.RunFrames(1);
        if (runtime.http && runtime.http->InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return json{{"ok", true},
                {"scene", scenes.ActiveName()},
                {"task", loader->task.id},
                {"topic", loader->topic.id},
                {"mode", loader->gameMode == GameMode::Event ? "event" : "normal"},
                {"defaults", defaultsIn()},
                {"time", Seconds(d.GameTime())}};
}

// The match screen takes touches, as it must for a finger's tap (its intro is over), and the
// starting scores are in: they come 0.1 s after touches and would overwrite a worn item's score.
bool ReadyToDress(Driver& d) {
    const GameController* game = GameController::instance;
    const ScoreController* scores = ScoreController::instance;
    return InMatch(d) && game && game->rayCast && game->rayCast->raycastEnabled && d.GetRuntime().GetInput().enabled &&
           (!scores || scores->StartingScoresApplied());
}

// Puts an item on the player's model as the screen would, once it is ready to dress: its
// category is made current as a tap on the category's button does (the face view is zoomed to
// first for a make-up category, and left for a clothes one), then the item's cell in the list
// that shows the category is tapped. An item that is already worn stays on (a second tap would
// take it off).
json Wear(Driver& d, std::string_view rest) {
    std::string_view arg = Trim(rest);
    auto id = text::ParseInt(arg);
    if (!id || *id <= 0) return Fail("wear needs ITEM_ID (a whole number above 0)");
    const std::string item = "item " + std::to_string(*id);
    const LoadDataController* loader = LoadDataController::instance;
    ItemController* items = ItemController::instance;
    UIController* ui = UIController::instance;
    if (!InMatch(d) || !loader || !items || !ui || !GameController::instance) return Fail("wear needs a match (see match TASK_ID)");
    if (ui->state_gameplay == STATE_GAMEPLAY::Submit) return Fail("the look is submitted; nothing more can be worn");

    // The category whose list holds the item; accessories are listed in the accessory category.
    const std::vector<Types>& types = loader->taskData.types;
    int index = -1;
    for (int i = 0; i < static_cast<int>(types.size()) && index < 0; ++i) {
        if (TypeIndex::IsAccessorySub(i)) continue;
        auto list = items->itemData.find(types[i].id);
        if (list == items->itemData.end()) continue;
        for (const Item& listed : list->second)
            if (listed.id == *id) index = i;
    }
    if (index < 0) return Fail(item + " is in no list of this match");
    const std::string category = "category " + std::to_string(index);

    auto findButtons = [index](TypeController*& clothes, TypeMakeupController*& makeup) {
        clothes = nullptr;
        makeup = nullptr;
        if (UIController* screen = UIController::instance) {
            for (TypeController* b : screen->typeButton)
                if (b && b->typeIndex == index) clothes = b;
            for (TypeMakeupController* b : screen->typeMakeupButton)
                if (b && b->typeIndex == index) makeup = b;
        }
        return clothes || makeup;
    };
    TypeController* clothesButton = nullptr;
    TypeMakeupController* makeupButton = nullptr;
    if (!findButtons(clothesButton, makeupButton)) return Fail(item + " is in " + category + ", which has no button in this task");
    if ((clothesButton ? clothesButton->status : makeupButton->status) == TypeController::kLocked)
        return Fail(category + " of " + item + " is locked");

    if (!d.RunUntil([&d] { return ReadyToDress(d); }, kIntroSeconds))
        return Fail("the match screen did not take touches within " + text::Shortest(kIntroSeconds) + " s");
    // Frames ran: what the screen is made of is looked up again.
    items = ItemController::instance;
    ui = UIController::instance;
    GameController* game = GameController::instance;
    if (!items || !ui || !game || !findButtons(clothesButton, makeupButton)) return Fail("the match ended");
    if (ui->state_gameplay == STATE_GAMEPLAY::Submit) return Fail("the look is submitted; nothing more can be worn");

    // The view the category's button lives in (the screen's state, read afresh after each frame).
    auto screenIs = [](auto test) {
        return [test] { return UIController::instance && test(*UIController::instance); };
    };
    d.RunUntil(screenIs([](const UIController& s) { return s.state_gameplay != STATE_GAMEPLAY::None; }), kZoomSeconds);
    const STATE_GAMEPLAY view = makeupButton ? STATE_GAMEPLAY::Makeup : STATE_GAMEPLAY::DressUp;
    if (ui->state_gameplay != view) {
        // A zoom is refused while a list slides; the slide ends first, as a player's wait would.
        d.RunUntil(screenIs([](const UIController& s) { return !s.isMotion; }), kZoomSeconds);
        if (view == STATE_GAMEPLAY::Makeup)
            game->ZoomToFace(false);
        else
            game->ZoomOutFace(false);
        if (!d.RunUntil(screenIs([view](const UIController& s) { return s.state_gameplay == view; }), kZoomSeconds))
            return Fail("the screen did not reach the view of " + category);
    }
    if (items->typeIndex != index) {
        if (clothesButton)
            clothesButton->OnClick(false);
        else
            makeupButton->OnClick(false);
        d.RunFrames(1);
    }
    if (items->typeIndex != index) return Fail(category + " did not become current");

    // The list the game shows the category in, and the item's cell there.
    ItemListView* list = items->ListFor(index);
    if (!list) return Fail("the match has no item list for " + category);
    int cell = -1;
    for (int i = 0; i < static_cast<int>(list->Data.size()) && cell < 0; ++i)
        if (!list->Data[i].isLast && list->Data[i].item.id == *id) cell = i;
    if (cell < 0) return Fail(item + " is not shown in the list of " + category);
    const Item listed = list->Data[cell].item;
    if (!list->IsSelected(listed)) list->TapItem(cell);
    d.RunFrames(1);
    const Item* now = items->FindItem(*id);
    return json{{"ok", true},
                {"item", *id},
                {"type", types[index].id},
                {"category", index},
                {"worn", list->IsSelected(listed)},
                {"price", now ? now->price : 0},
                {"time", Seconds(d.GameTime())}};
}

// Both looks and their totals: the outfits by type id, and the totals graded at submission.
json Score(Driver& d, std::string_view rest) {
    if (!Trim(rest).empty()) return Fail("score takes nothing more");
    const ItemController* items = ItemController::instance;
    const UIController* ui = UIController::instance;
    if (!InMatch(d) || !items || !ui) return Fail("score needs a match (see match TASK_ID)");
    json player = json::object(), competitor = json::object();
    for (const auto& [type, id] : items->idItemSelected)
        if (id != 0) player[std::to_string(type)] = id;
    if (const CompetitorModel* rival = CompetitorModel::instance) {
        for (const auto& choice : rival->items)
            if (const Item* chosen = rival->ChosenItem(choice.first)) competitor[std::to_string(choice.first)] = chosen->id;
    }
    const ScoreController* scores = ScoreController::instance;
    return json{{"ok", true},
                {"submitted", ui->state_gameplay == STATE_GAMEPLAY::Submit},
                {"player", Number(scores ? scores->playerScore : 0)},
                {"competitor", Number(scores ? scores->competitorScore : 0)},
                {"player_items", player},
                {"competitor_items", competitor}};
}

// Forces the outcome of the next grading (a test seam: a loss cannot be had otherwise), or
// takes a forced outcome back before it is used.
json Judge(Driver&, std::string_view rest) {
    std::string_view arg = Trim(rest);
    if (arg == "win" || arg == "lose")
        ScoreController::ForceNextOutcome(arg == "win");
    else if (arg == "off")
        ScoreController::ForceNextOutcome(std::nullopt);
    else
        return Fail("judge needs win, lose or off");
    std::optional<bool> forced = ScoreController::ForcedOutcome();
    return json{{"ok", true}, {"next", forced ? json(*forced ? "win" : "lose") : json(nullptr)}};
}

}  // namespace

void AddMatchCommands(DriverCommands& table) {
    table.Add("match", {"match TASK_ID", "match event EVENT_ID"}, Match);
    table.Add("wear", {"wear ITEM_ID"}, Wear);
    table.Add("score", {"score"}, Score);
    table.Add("judge", {"judge win|lose|off"}, Judge);
}

}  // namespace vestara
