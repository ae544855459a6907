#include "game/events/EventModeController.h"
#include "game/match/GamePlayScene.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/daily/PopupFreeCash.h"
#include "game/judging/GradingScoreAnim.h"
#include "game/judging/PopupResult.h"
#include "game/match/CompetitorModel.h"
#include "game/match/Counting.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/ItemScrollView.h"
#include "game/match/ScoreController.h"
#include "game/match/UIController.h"
#include "game/match/WinRateController.h"
#include "game/progression/RoadMapRewardPopup.h"
#include "game/rig/DragItemController.h"
#include "game/rig/ModelController.h"
#include "game/rig/ModelRig.h"
#include "game/shop/ShopController.h"
#include "game/tutorial/TutorialGameplay.h"

namespace vestara {

namespace {
constexpr const char* kTag = "gameplay";
}  // namespace

bool GamePlayScene::Build(Node& root, Prefabs& prefabs) {
    LoadDataController* loader = LoadDataController::instance;
    if (!loader) {
        Log::Warn(kTag, "the match scene opened before the content loader was made; making it now");
        loader = LoadDataController::Create(root.GetRuntime());
    }
    if (loader && !loader->isDataLoaded) Log::Warn(kTag, "the match scene opened before the content was loaded");
    const std::vector<Types> types = loader ? loader->taskData.types : std::vector<Types>{};

    Node* scene = prefabs.Instantiate(kPrefab, &root);
    if (!scene) return false;
    PrefabBinder bind(*scene, "GamePlayScene");
    Node* playerNode = bind.Node("transformPlayer");
    Node* competitorNode = bind.Node("transformCompetitor");
    Node* tool = bind.Node("toolMakeup");
    Node* backgroundNode = bind.Node("objBackground");
    auto* background = bind.Get<UIImage>("objBackground/background");
    auto* screenCanvas = bind.Get<Canvas>("rayCast");
    auto* leftScore = bind.Get<UIText>("rayCast/countingPanel/leftFrame/leftScore");
    auto* rightScore = bind.Get<UIText>("rayCast/countingPanel/rightFrame/rightScore");
    auto* softText = bind.Get<UIText>("rayCast/topBar/softCurrencyBar/txtSoftCurrency");
    auto* clothesList = bind.Get<RecyclingList>("rayCast/panelSafe/listItemTab/list");
    auto* makeupList = bind.Get<RecyclingList>("rayCast/panelSafe/makeupTab/list");
    Node* noConnection = bind.Node("rayCast/popupNoConnection");
    Node* lockToolTips = bind.Node("rayCast/lockItemToolTips");
    Node* makeupBuyPopup = bind.Node("rayCast/panelSafe/makeupTab/popupBuy");
    Node* dataNull = bind.Node("rayCast/popupDataNull");
    auto* dataNullHome = bind.Get<Button>("rayCast/popupDataNull/content/btnHome");
    auto* competitorAnimator = bind.Get<Animator>("transformCompetitor");
    // A screen that cannot be put together is taken away whole: no controller runs on part of it.
    auto fail = [scene] {
        Log::Error(kTag, "the match scene cannot be built; it stays empty");
        scene->GetRuntime().Destroy(scene);
        return false;
    };
    if (!bind.Ok()) return fail();

    auto* playerRig = playerNode->Add<ModelRig>();
    auto* competitorRig = competitorNode->Add<ModelRig>();
    if (!playerRig->Build(types, prefabs, ItemController::kPlayerLayer) ||
        !competitorRig->Build(types, prefabs, ItemController::kCompetitorLayer))
        return fail();

    // Created in the order they start: the competitor's rig is bound before the player's
    // controller orders both models; scores and the win draw are ready before the screen asks for
    // them; the screen is bound before the match controller opens the match.
    auto* competitor = scene->CreateChild("CompetitorModel")->Add<CompetitorModel>();
    competitor->Bind(*competitorRig);
    auto* items = scene->CreateChild("ItemController")->Add<ItemController>();
    items->Bind(*playerRig);
    // Without a catalogue the match cannot be played: the notice leads home.
    items->popupDataNull = dataNull;
    dataNullHome->onClick
        .Connect([] {
            if (auto* g = GameController::instance) g->ReturnHome(true);
        })
        .Release();
    // The competitor's entrance brings its accessories in last: clear when it starts, faded in
    // by its "ShowSubTypeItem" event.
    competitorAnimator
        ->Bind(std::string("start:") + CompetitorModel::kAppearClip,
               [] {
                   if (auto* c = CompetitorModel::instance) c->HideSubTypeItem();
               })
        .Release();
    competitorAnimator
        ->Bind("ShowSubTypeItem",
               [] {
                   if (auto* c = CompetitorModel::instance) c->ShowSubTypeItem();
               })
        .Release();

    auto* scores = scene->CreateChild("ScoreController")->Add<ScoreController>();
    scores->playerScoreText = leftScore->GetNode().Add<Counting>();
    scores->playerScoreText->text = leftScore;
    scores->competitorScoreText = rightScore->GetNode().Add<Counting>();
    scores->competitorScoreText->text = rightScore;
    scene->CreateChild("WinRateController")->Add<WinRateController>();
    // An event match's score adds to the event's total (a special play never does).
    scores->SubmitScoreEvent = [](int32_t score) {
        EventModeController* events = EventModeController::instance;
        if (events && events->currentEvent) events->SubmitScoreEvent(score, events->currentEvent->event_id);
    };
    scores->isSpecialPlay = [] { return GameController::instance && GameController::instance->isSpecialPlay; };

    auto* models = scene->CreateChild("ModelController")->Add<ModelController>();
    models->player = playerRig;
    models->competitor = competitorRig;
    // The match controller puts the defaults on at match start.
    models->loadDefaultsOnStart = false;

    auto* ui = scene->CreateChild("UIController")->Add<UIController>();
    ui->prefabs = &prefabs;
    if (!ui->Bind(*scene)) return fail();
    // The shop (the bars' add buttons, too few gems) and the free-cash popup (too little cash).
    PrefabBinder offers(*scene, "GamePlayScene");
    Node* shopNode = offers.Node("rayCast/shopPanel");
    Node* freeCashNode = offers.Node("rayCast/popupFreeCash");
    if (!offers.Ok()) return fail();
    ui->shopController = ShopController::Attach(*shopNode);
    ui->popupFreeCashController = PopupFreeCash::Attach(*freeCashNode);
    if (!ui->shopController || !ui->popupFreeCashController) return fail();
    // The match result: its popup with the multiplier, the level strip, the payout and the gift box.
    if (!PopupResult::Attach(*ui->popupResult)) return fail();
    // The level prize popup the result leads to after a win that reaches a road-map level.
    PrefabBinder prizeBind(*scene, "GamePlayScene");
    Node* prizeNode = prizeBind.Node("roadMapRewardPopup");
    if (!prizeBind.Ok() || !RoadMapRewardPopup::Attach(*prizeNode)) return fail();

    auto* clothes = clothesList->GetNode().Parent()->Add<ItemScrollView>();
    clothes->list = clothesList;
    clothes->popupNoConnection = noConnection;
    clothes->lockItemToolTips = lockToolTips;
    auto* makeup = makeupList->GetNode().Parent()->Add<ItemMakeUpScrollView>();
    makeup->list = makeupList;
    makeup->popupNoConnection = noConnection;
    makeup->lockItemToolTips = lockToolTips;
    makeup->popupBuy = makeupBuyPopup;
    items->OSAItem = clothes;
    items->OSAMakeUp = makeup;

    auto* game = scene->CreateChild("GameController")->Add<GameController>();
    game->transformPlayer = playerNode;
    game->transformCompetitor = competitorNode;
    game->animatorCompetitor = competitorAnimator;
    game->objBackground = backgroundNode;
    game->background = background;
    game->softCurrencyText = softText;
    Node* shadow = playerNode->Find("shadow");
    game->playerShadow = shadow ? shadow->Get<SpriteRenderer>() : nullptr;
    Node* playerCanvas = playerNode->Find("canvasPlayer");
    game->canvasPlayer = playerCanvas ? playerCanvas->Get<Canvas>() : nullptr;
    game->rayCast = screenCanvas;

    // The first-match tutorial, over the screen's controls and under its popups; the match
    // controller shows it while the tutorial is not done.
    PrefabBinder tutorialBind(*scene, "GamePlayScene");
    Node* tutorialNode = tutorialBind.Node("rayCast/tutorialPanel");
    auto* tutorial = tutorialNode ? TutorialGameplay::Attach(*tutorialNode) : nullptr;
    if (!tutorial) return fail();
    tutorial->ui = ui;
    tutorial->clothes = clothes;
    tutorial->makeup = makeup;
    game->tutorialPanel = tutorialNode;

    // The judging show: listed at the countdown of the screen's submit scene, started one second
    // into the competitor's entrance.
    auto* grading = GradingScoreAnim::Attach(*scene, prefabs, *playerRig, *competitorRig);
    if (!grading) return fail();
    ui->gradingScoreAnim = grading;
    game->onStartGrading = [] {
        if (auto* show = GradingScoreAnim::instance) show->StartGrading();
    };

    tool->Add<DragItemController>();
    Log::Info(kTag, "match scene built with ", types.size(), " slots per model");
    return true;
}

}  // namespace vestara
