// The full-screen match-loading transition: a cover with both contestants and the match's style
// that closes over the main menu, stays while the match scene loads and opens on the match. One
// object for the run, kept across scene changes; a later copy removes itself. The cover never
// stays closed: a match scene that does not report itself ready in time (or a scene change
// elsewhere) opens it again, logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Animator;
class Node;
class ParticleEffect;
class Prefabs;
class UIImage;
class UIText;

class Transistion : public Behaviour, public Singleton<Transistion> {
public:
    static constexpr const char* kPrefab = "menu/transition";
    static constexpr const char* kCoverInClip = "CoverIn";
    static constexpr const char* kCoverOutClip = "CoverOut";
    static constexpr const char* kCloseSound = "close_loading";
    static constexpr const char* kOpenSound = "open_loading";
    // Game seconds from the scene load to the match's LoadDone before the cover opens anyway.
    static constexpr float kLoadTimeout = 10.f;

    enum class State { Open, Closing, Closed, Opening };

    // Shown on the cover as the match's style: the topic's English name, or the event's name.
    std::string styleName;

    Node* cover = nullptr;
    UIImage* playerAvatar = nullptr;
    UIText* playerName = nullptr;
    UIImage* competitorAvatar = nullptr;
    UIText* competitorName = nullptr;
    UIText* txtStyle = nullptr;
    ParticleEffect* particle = nullptr;
    Animator* animator = nullptr;

    // Builds the transition from its prefab under sceneRoot and keeps it for the run; null
    // (logged) when the prefab cannot be built or lacks a part, or one exists already.
    static Transistion* Create(Node& sceneRoot, Prefabs& prefabs);
    // Binds a built transition prefab; null (logged) when a part is missing.
    static Transistion* Attach(Node& root);

    // The contestants and the style on the cover, the closing sound and the cover-in clip (which
    // calls PlayParticle, PlayHaptic and Load). Ignored unless the cover is open.
    void StartLoad();
    // The cover is closed: the main menu loads the match scene.
    void Load();
    // The match is ready (called by the match controller): the cover opens. Sound and music
    // settings are applied again in any case.
    void LoadDone();
    void PlayParticle();
    // A light haptic pulse as the cover shuts (whatever the vibration switch says).
    void PlayHaptic();
    // The match cannot be opened: the cover opens at once, logged.
    void Abort(const std::string& reason);

    State CurrentState() const { return state_; }
    // The cover is on screen (closing, closed or opening).
    bool Covering() const { return state_ != State::Open; }

    void Created() override;
    void Destroyed() override;

private:
    Routine WatchLoad(uint64_t load);
    void OnSceneChanged(const std::string& scene);
    void OpenCover();
    void CoverOpened();

    State state_ = State::Open;
    uint64_t loads_ = 0;  // counts loads, so an old watch knows it is stale
    std::vector<ScopedConnection> connections_;
};

}  // namespace vestara
