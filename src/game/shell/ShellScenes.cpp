#include "game/shell/ShellScenes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/ads/AdsQuality.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/AnalyticsUserProperties.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/attribution/AdjustManager.h"
#include "game/attribution/AppsFlyerAdsTrackingEvent.h"
#include "game/common/SoundController.h"
#include "game/config/FirebaseController.h"
#include "game/content/LoadDataController.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventModeController.h"
#include "game/match/GamePlayScene.h"
#include "game/daily/DailyFeatures.h"
#include "game/menu/FindCompetitorPanel.h"
#include "game/menu/MainMenuScene.h"
#include "game/menu/Transistion.h"
#include "game/online/DownloadItemController.h"
#include "game/online/Notification.h"
#include "game/online/WorldTime.h"
#include "game/settings/SettingController.h"
#include "game/shell/BootManager.h"
#include "game/shell/ContextScreenManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/LoadingUI.h"
#include "game/social/SocialScenes.h"
#include "game/shell/ModelLoading.h"
#include "game/tutorial/FeatureTUT.h"
#include "game/tutorial/HomeTutorialPanel.h"
#include "io/Assets.h"
#include "io/Settings.h"

namespace vestara {

namespace {

constexpr const char* kTag = "scenes";
constexpr const char* kAlternativeModelSprite = "loading/model_id";

// A round avatar in a colour of its own, for builds without avatar art.
SpritePtr PlaceholderAvatar(int id) {
    constexpr int kSize = 96;
    Image image;
    image.width = image.height = kSize;
    image.rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    float hue = std::fmod(id * 0.161f, 1.f) * 6.f;
    auto channel = [hue](float offset) {
        float h = std::fmod(hue + offset, 6.f);
        float v = std::clamp(std::fabs(h - 3.f) - 1.f, 0.f, 1.f);
        return static_cast<uint8_t>(120 + v * 120);
    };
    uint8_t r = channel(0), g = channel(4), b = channel(2);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = x + 0.5f - kSize / 2.f, dy = y + 0.5f - kSize / 2.f;
            float d = std::sqrt(dx * dx + dy * dy);
            bool face = std::sqrt(dx * dx + (dy + 10) * (dy + 10)) < 22.f;  // a lighter head
            bool shoulders = dy > 20 && std::fabs(dx) < 36.f;
            size_t at = (static_cast<size_t>(y) * kSize + x) * 4;
            if (d > kSize / 2.f) continue;
            bool light = face || shoulders;
            image.rgba[at + 0] = light ? 250 : r;
            image.rgba[at + 1] = light ? 226 : g;
            image.rgba[at + 2] = light ? 214 : b;
            image.rgba[at + 3] = 255;
        }
    }
    return Sprite::FromImage(std::move(image), "avatars/avatar_" + std::to_string(id));
}

std::vector<SpritePtr> SampleAvatars(SpriteLibrary* sprites, const Assets* assets) {
    std::vector<SpritePtr> avatars;
    // The shipped avatar pictures, in id order, as far as they go without a gap.
    for (int id = 0; sprites && assets; ++id) {
        std::string name = "avatars/avatar_" + std::to_string(id);
        if (!assets->SpritePath(name)) break;
        // One avatar is shown at start: the others are decoded when first drawn.
        SpritePtr sprite = sprites->GetDeferred(name);
        if (!sprite) break;
        avatars.push_back(std::move(sprite));
    }
    if (!avatars.empty()) return avatars;
    for (int id = 0; id < ShellScenes::kPlaceholderAvatars; ++id) avatars.push_back(PlaceholderAvatar(id));
    return avatars;
}

// A whole-run object: its own root, kept across scene changes (the component removes a later copy).
template <class T, class... Args>
T* WholeRun(Node& sceneRoot, const char* name, Args&&... args) {
    Node* node = sceneRoot.CreateChild(name);
    T* component = node->Add<T>(std::forward<Args>(args)...);
    if (!node->PendingDestroy()) sceneRoot.GetRuntime().KeepAlive(node);
    return component;
}

void BuildLoadingScreen(Node& root, const ShellContext& context, BootManager* boot) {
    if (!context.prefabs) return;
    Node* screen = context.prefabs->Instantiate(ShellScenes::kLoadingPrefab, &root);
    if (!screen) {
        // Without its screen the boot cannot see the animation end: it goes on at once.
        Log::Error(kTag, "no loading screen; the boot does not wait for its animation");
        boot->isAnimationDone = true;
        return;
    }
    PrefabBinder bind(*screen, "LoadingUI");
    auto* description = bind.Get<UIText>("description");
    auto* ver = bind.Get<UIText>("ver");
    auto* model = bind.Get<UIImage>("model");
    Node* title = bind.Node("title");
    auto* barFill = bind.Get<UIImage>("loadingBar/fill");
    Node* knob = bind.Node("loadingBar/knob");
    auto* animator = screen->Get<Animator>();
    auto* loading = screen->Add<LoadingUI>();
    loading->description = description;
    loading->ver = ver;
    loading->bootManager = boot;
    loading->title = title;
    loading->barFill = barFill;
    loading->knob = knob;
    if (model) {
        auto* modelLoading = model->GetNode().Add<ModelLoading>();
        modelLoading->image = model;
        const Assets* assets = root.GetRuntime().assets;
        if (context.sprites && assets && assets->SpritePath(kAlternativeModelSprite))
            modelLoading->spriteIndo = context.sprites->Get(kAlternativeModelSprite);
    }
    if (!animator || !animator->HasClip("loading")) {
        Log::Error(kTag, "the loading screen has no loading clip; the boot does not wait for it");
        boot->isAnimationDone = true;
        return;
    }
    animator->Bind("AnimationDone", [boot] { boot->AnimationDone(); }).Release();
    animator->Bind("AnimDone", [loading] { loading->AnimDone(); }).Release();
}

}  // namespace

void ShellScenes::BuildBoot(Node& root, const ShellContext& context) {
    // The objects that live for the whole run, in the order they start: the remote
    // configuration first (its local defaults, the time endpoints among them, are in place
    // before anything reads them), then analytics, then the server time.
    if (context.settings) {
        WholeRun<FirebaseController>(root, "FirebaseController", context.services, *context.settings);
    } else {
        Log::Error(kTag, "no build settings; the remote configuration is not made");
    }
    Node* analytics = root.CreateChild("LogTrackingEvent");
    analytics->Add<LogTrackingEvent>(context.services.analytics);
    if (!analytics->PendingDestroy()) analytics->Add<AnalyticsUserProperties>();
    WholeRun<WorldTime>(root, "WorldTime");
    WholeRun<SoundController>(root, "SoundController");
    // The music plays from the start, as the stored switch says (the store is open by now).
    if (SoundController::instance) SoundController::instance->ApplySettings();
    // The match-loading cover, drawn above every scene.
    if (context.prefabs) Transistion::Create(root, *context.prefabs);
    // The content loader starts its start-up load after the remote configuration's defaults.
    WholeRun<LoadDataController>(root, "LoadDataController");
    // Events listen to the remote configuration and the server time, made above.
    WholeRun<EventModeController>(root, "EventModeController");
    WholeRun<DownloadItemController>(root, "DownloadItemController");
    // Notifications wait for the remote values (their closing step enables them).
    if (auto* notification = WholeRun<Notification>(root, "Notification", context.services.notifications);
        notification && FirebaseController::instance) {
        FirebaseController::instance->enableNotification
            .Connect([token = notification->Token(), notification] {
                if (!token.expired()) notification->Enable();
            })
            .Release();
    }

    // Rewarded ads and attribution: started by the boot's steps below.
    WholeRun<IronsourceController>(root, "IronsourceController", context.services, context.settings, context.prefabs);
    WholeRun<AdjustManager>(root, "AdjustManager", context.services, context.settings);
    WholeRun<AppsFlyerAdsTrackingEvent>(root, "AppsFlyerAdsTrackingEvent", context.services);
    root.CreateChild("AdsQuality")
        ->Add<AdsQuality>(context.services.adQuality, context.settings ? context.settings->Get("ad_app_key") : "");

    Node* bootNode = root.CreateChild("BootManager");
    auto* boot = bootNode->Add<BootManager>(context.services);
    boot->initAttribution = [] {
        if (AdjustManager::instance) AdjustManager::instance->InitSdk();
    };
    SocialScenes::BuildBoot(root, context);
    BuildLoadingScreen(root, context, boot);
    auto* tracking = root.CreateChild("ContextScreenManager")->Add<ContextScreenManager>();
    tracking->startAdService = [] {
        if (IronsourceController::instance) IronsourceController::instance->StartInit();
    };
}

void ShellScenes::BuildMainMenu(Node& root, const ShellContext& context) {
    if (!GameManager::instance) {
        Node* profileNode = root.CreateChild("GameManager");
        auto* profile = profileNode->Add<GameManager>();
        profile->sampleAvatars = SampleAvatars(context.sprites, root.GetRuntime().assets);
    }
    // Whole-run event objects (made here too when the boot scene did not make them).
    EventModeController::Create(root.GetRuntime());
    DownloadItemController::Create(root.GetRuntime());
    if (!context.prefabs) return;
    Node* home = context.prefabs->Instantiate(kMainMenuPrefab, &root);
    if (!home || !MainMenuScene::Build(*home, context.settings)) return;
    // The events' host and the home screen's carousel (a home screen without them has no events).
    Node* eventMenu = home->Find("eventMenu");
    Node* carousel = home->Find("panelSafe/listEventMenu");
    if (!eventMenu || !carousel || !EventMenuController::Attach(*eventMenu, *carousel, *home))
        Log::Error(kTag, "the home screen has no usable event host; events are not shown");
    FeatureTUT::Attach(*home);
    if (Node* tutorial = home->Find("tutorialPanel")) HomeTutorialPanel::Attach(*tutorial);
    if (Node* search = home->Find("findCompetitorPanel")) FindCompetitorPanel::Attach(*search);
    if (Node* settings = home->Find("settingPanel")) SettingController::Attach(*settings);
    DailyFeatures::Attach(*home);
    SocialScenes::BuildMainMenu(*home, context);
}

void ShellScenes::BuildGamePlay(Node& root, const ShellContext& context) {
    if (!context.prefabs || !GamePlayScene::Build(root, *context.prefabs)) return;
    if (Node* screen = root.Find("gameplay")) SocialScenes::BuildGamePlay(*screen, context);
}

}  // namespace vestara
