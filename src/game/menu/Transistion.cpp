/*
 * Covers the screen while a match loads, moving through Open, Closing, Closed, Opening and back to
 * Open. StartLoad fills in the cover and plays the cover-in clip, whose Load event asks the main
 * menu for the match scene and starts a timed watch. LoadDone or Abort then leads to OpenCover,
 * and the end of the cover-out clip makes the cover ready for another run. Steps check state_
 * first, so a call that comes late or twice is dropped; loads_ tells an old watch from the current
 * one.
 */
#include "game/menu/Transistion.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "game/common/HapticManager.h"
#include "game/common/ImageRotateAround.h"
#include "game/common/LoadingText.h"
#include "game/common/SoundController.h"
#include "game/match/GameController.h"
#include "game/menu/MainMenuController.h"
#include "game/shell/GameManager.h"

namespace vestara {

namespace {

constexpr const char* kTag = "transition";
// Compared with the active scene's name and with the name the scene change signal carries, so it
// must match the match scene's own name exactly.
constexpr const char* kGamePlayScene = "GamePlay";
constexpr int kMainMenuBuildIndex = 1;

// Without a sprite the image turns fully transparent, so a contestant with no picture leaves no
// plain white box on the card.
void ShowAvatar(UIImage* image, const SpritePtr& sprite) {
    if (!image) return;
    image->SetSprite(sprite);
    image->color = sprite ? Color::White() : Color::White().WithAlpha(0);
}

}  // namespace

Transistion* Transistion::Create(Node& sceneRoot, Prefabs& prefabs) {
    if (instance) {
        Log::Info(kTag, "the loading transition exists already");
        return nullptr;
    }
    Node* root = prefabs.Instantiate(kPrefab, &sceneRoot);
    if (!root) {
        Log::Error(kTag, "no loading transition: matches load without a cover");
        return nullptr;
    }
    Transistion* self = Attach(*root);
    if (!self) {
        // A prefab that failed to bind is destroyed here, so no half-bound cover stays in the
        // scene; KeepAlive comes only after Attach has succeeded.
        sceneRoot.GetRuntime().Destroy(root);
        return nullptr;
    }
    sceneRoot.GetRuntime().KeepAlive(root);
    return self;
}

Transistion* Transistion::Attach(Node& root) {
    PrefabBinder bind(root, "Transistion");
    Node* coverNode = bind.Node("cover");
    auto* player = bind.Get<UIImage>("cover/playerCard/playerAvatar");
    auto* playerText = bind.Get<UIText>("cover/playerCard/playerName");
    auto* competitor = bind.Get<UIImage>("cover/competitorCard/competitorAvatar");
    auto* competitorText = bind.Get<UIText>("cover/competitorCard/competitorName");
    auto* style = bind.Get<UIText>("cover/styleRibbon/txtStyle");
    auto* effect = bind.Get<ParticleEffect>("cover/particle");
    auto* loading = bind.Get<UIText>("cover/txtLoading");
    Node* spinner = bind.Node("cover/spinner");
    Node* rays = bind.Node("cover/rays");
    auto* clips = root.Get<Animator>();
    // Both clips are required: cover-in carries the Load event, and without the end of cover-out
    // state_ would stay at Opening and StartLoad would refuse further matches.
    if (!bind.Ok() || !clips || !clips->HasClip(kCoverInClip) || !clips->HasClip(kCoverOutClip)) {
        Log::Error(kTag, "the transition '", root.Path(), "' lacks its parts or its clips");
        return nullptr;
    }
    auto* self = root.Get<Transistion>() ? root.Get<Transistion>() : root.Add<Transistion>();
    if (root.PendingDestroy()) return nullptr;  // a later copy: it removed itself
    self->cover = coverNode;
    self->playerAvatar = player;
    self->playerName = playerText;
    self->competitorAvatar = competitor;
    self->competitorName = competitorText;
    self->txtStyle = style;
    self->particle = effect;
    self->animator = clips;
    // Helpers are added only where the prefab lacks them, so a node does not get two.
    if (!loading->GetNode().Get<LoadingText>()) loading->GetNode().Add<LoadingText>()->text = loading;
    for (Node* turning : {spinner, rays})
        if (!turning->Get<ImageRotateAround>()) turning->Add<ImageRotateAround>();
    // The cover-in clip calls the three steps in its own order; the cover-out clip ends open.
    self->connections_.push_back(clips->Bind("PlayParticle", [self] { self->PlayParticle(); }));
    self->connections_.push_back(clips->Bind("PlayHaptic", [self] { self->PlayHaptic(); }));
    self->connections_.push_back(clips->Bind("Load", [self] { self->Load(); }));
    // The event name is built from the clip's name, here "end:CoverOut". With a cover bound, this
    // is what takes the state from Opening back to Open.
    self->connections_.push_back(clips->Bind(std::string("end:") + kCoverOutClip, [self] { self->CoverOpened(); }));
    return self;
}

void Transistion::Created() {
    // A copy that loses the claim returns before it connects to scene changes, so it does not
    // react to them while waiting to be destroyed.
    if (!ClaimInstance(this)) {
        Log::Info(kTag, "a second loading transition was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    keepRoutinesWhenHidden = true;
    connections_.push_back(GetRuntime().GetScenes().changed.Connect([this](const std::string& s) { OnSceneChanged(s); }));
}

void Transistion::Destroyed() { connections_.clear(); }

void Transistion::StartLoad() {
    if (state_ != State::Open) {
        Log::Info(kTag, "the cover is on its way already");
        return;
    }
    if (!cover || !animator || !playerName || !competitorName || !txtStyle) {
        // A transition made without its cover (a small set-up): the match loads at once.
        Log::Warn(kTag, "the loading transition has no cover; the match loads without it");
        // Load accepts only the Closing state, so it is set by hand here, where no clip runs.
        state_ = State::Closing;
        Load();
        return;
    }
    if (const GameManager* profile = GameManager::instance) {
        ShowAvatar(playerAvatar, profile->playerAvatar);
        ShowAvatar(competitorAvatar, profile->competitorAvatar);
        playerName->SetText(profile->playerName);
        competitorName->SetText(profile->competitorName);
    }
    txtStyle->SetText(styleName);
    SoundController::PlaySFX(GetRuntime(), kCloseSound);
    // Set before the clip plays, because Load drops its event in any other state.
    state_ = State::Closing;
    cover->SetActive(true);
    animator->Play(kCoverInClip);
}

void Transistion::Load() {
    if (state_ != State::Closing) return;
    state_ = State::Closed;
    // The watch keeps this number. The first load gets 1; once OpenCover has raised loads_ to 2,
    // the watch holding 1 knows that it is done.
    const uint64_t load = ++loads_;
    // Started before the scene is asked for, so a load that never reports back still has its time
    // limit. If the load is aborted at once, OpenCover makes this watch stale.
    StartRoutine(WatchLoad(load));
    if (MainMenuController* menu = MainMenuController::instance)
        menu->LoadScene();
    else
        Abort("no main menu to load the match from");
}

void Transistion::LoadDone() {
    // Closing counts too: a match that is ready before the cover has shut opens it at once, and a
    // Load event arriving after that is ignored because the state is then Opening.
    if (state_ == State::Closing || state_ == State::Closed) {
        SoundController::PlaySFX(GetRuntime(), kOpenSound);
        OpenCover();
    }
    if (SoundController* sound = SoundController::instance) sound->ApplySettings();
}

void Transistion::PlayParticle() {
    if (particle) particle->Play();
}

void Transistion::PlayHaptic() { HapticManager::HapticFeedback(GetRuntime()); }

void Transistion::Abort(const std::string& reason) {
    // With the cover open or already opening there is nothing to undo, so a second reason neither
    // logs nor restarts the clip.
    if (state_ != State::Closing && state_ != State::Closed) return;
    Log::Warn(kTag, reason, "; the cover opens");
    OpenCover();
}

void Transistion::OpenCover() {
    ++loads_;  // a running watch is done
    // Without a cover there is no clip whose end could report back, so the state returns to Open
    // directly.
    if (!cover || !animator) {
        state_ = State::Open;
        return;
    }
    state_ = State::Opening;
    cover->SetActive(true);
    animator->Play(kCoverOutClip);
}

void Transistion::CoverOpened() {
    state_ = State::Open;
    cover->SetActive(false);
}

Routine Transistion::WatchLoad(uint64_t load) {
    co_await Wait(kLoadTimeout);
    // The state alone is not enough. If load 1 finished, loads_ became 2, and a second load made
    // it 3 and closed the cover again; the first watch still holds 1 and must not open it.
    if (load != loads_ || state_ != State::Closed) co_return;
    Runtime& runtime = GetRuntime();
    const bool inMatch = runtime.GetScenes().ActiveName() == kGamePlayScene && GameController::instance;
    // Abort goes before the home screen is loaded: the cover is then Opening, so the scene change
    // that follows is dropped by the state check in Abort.
    Abort(inMatch ? "the match did not say it was ready in time" : "the match scene did not open in time");
    // Without a match to show, the cover opens on a fresh home screen.
    if (!inMatch) runtime.GetScenes().Load(kMainMenuBuildIndex);
}

// Runs on every scene change; with the cover open, Abort returns at once, so ordinary changes have
// no effect here.
void Transistion::OnSceneChanged(const std::string& scene) {
    // Only the match opens under the cover; anywhere else it must not hide the screen.
    if (scene != kGamePlayScene) Abort("scene '" + scene + "' opened under the cover");
}

}  // namespace vestara
