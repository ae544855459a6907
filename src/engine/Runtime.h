// The runtime: owns the clocks, random streams, scene graph, scenes, input, routines and tweens,
// and runs the frame in one fixed order:
//   1 clocks  2 input  3 completions of outside work  4 fixed steps (0.02 s)  5 scene switch
//   6 start, then update  7 routines  8 tweens  9 clips  10 late update  11 draw, end of frame
//   12 deferred destroys.
// Headless, a test or the driver advances it by exact amounts of time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scenes.h"
#include "engine/SortingLayers.h"
#include "engine/Tweens.h"
#include "engine/core/Clock.h"
#include "engine/core/Rng.h"

namespace vestara {

class Assets;
class Audio;
class Component;
class Device;
class Files;
class Http;
class Node;
class Prefs;
class Settings;
class SpriteLibrary;
class ClipPlayer;

struct RuntimeConfig {
    uint64_t seed = 1;
    double deviceUtc = 0;  // device clock at launch, Unix seconds
    int32_t utcOffset = 0;
    int maxFixedStepsPerFrame = 5;
    // The seed was chosen (tests, a given seed) rather than taken from the clock: then the
    // per-install identifiers are drawn from it too, else from the system's entropy.
    bool seedChosen = true;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame of dt seconds.
    void Tick(double dt);
    // Frames of frameDt until at least seconds of game time have passed.
    void RunFor(double seconds, double frameDt = 1.0 / 60.0);
    void RunFrames(int frames, double frameDt = 1.0 / 60.0);

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    RandomStreams& Random() { return random_; }
    Input& GetInput() { return input_; }
    Tweens& GetTweens() { return tweens_; }
    RoutineScheduler& Routines() { return routines_; }
    Scenes& GetScenes() { return scenes_; }
    SortingLayers& Layers() { return layers_; }
    DrawList& GetDrawList() { return drawList_; }
    ClipPlayer& Clips() { return *clips_; }

    // Outside pieces wired in by the application (may be null in small tests).
    Audio& GetAudio();
    Device& GetDevice();
    // A new audio output carries on the music the previous one was playing, at its volume (the
    // front end's speakers replace the boot's recording after the first frame).
    void SetAudio(Audio* audio);
    void SetDevice(Device* device) { device_ = device; }
    Prefs* prefs = nullptr;
    Files* files = nullptr;
    Http* http = nullptr;
    const Assets* assets = nullptr;
    SpriteLibrary* sprites = nullptr;
    const Settings* settings = nullptr;  // the build settings

    // Nodes. A node made without a parent goes under the active scene's root (or, with no scene,
    // becomes a root of its own).
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Marks the node and its subtree for destruction at the end of the frame (it is hidden at once).
    void Destroy(Node* node);
    // Destroys at once (used when unloading scenes).
    void DestroyImmediate(Node* node);
    // The node (made a root) survives scene changes.
    void KeepAlive(Node* node);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    // A node by path from a root ("MainMenu/home/startBtn").
    Node* FindPath(std::string_view path) const;

    // Completions of outside work, delivered at the frame's completion step in posting order.
    void Post(std::function<void()> fn);
    // Called at the start of the completion step every frame (e.g. the HTTP client's poll).
    void AddPoller(std::function<void()> poll);
    // Called once after the next frame is drawn.
    void AtEndOfFrame(std::function<void()> fn);
    // The front end draws here (step 11); headless leaves it empty.
    std::function<void()> drawHook;

    // Hierarchy changed (nodes added, moved or removed): drawing order must be rebuilt.
    void MarkHierarchyDirty() { hierarchyDirty_ = true; }
    const DrawList& CurrentDrawList();

    // Component bookkeeping (called by Node).
    void Register(Component* component);
    void Unregister(Component* component);
    void FocusChanged(bool focused);
    uint64_t FrameCount() const { return clock_.FrameCount(); }

private:
    friend class Scenes;
    friend class Node;
    void AddRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> TakeRoot(Node* node);
    void RunDestroys();
    template <class Fn>
    void ForEachShown(Fn fn);

    RuntimeConfig config_;
    Clock clock_;
    RandomStreams random_;
    SortingLayers layers_;
    Input input_;
    Tweens tweens_;
    RoutineScheduler routines_;
    Scenes scenes_;
    DrawList drawList_;
    std::unique_ptr<ClipPlayer> clips_;
    std::unique_ptr<Audio> ownAudio_;
    std::unique_ptr<Device> ownDevice_;
    Audio* audio_ = nullptr;
    Device* device_ = nullptr;

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> components_;  // creation order; null where removed
    size_t removedComponents_ = 0;
    uint64_t nextSerial_ = 0;
    std::vector<Node*> pendingDestroy_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> pollers_;
    std::vector<std::function<void()>> endOfFrame_;
    bool hierarchyDirty_ = true;
    uint64_t drawListFrame_ = ~0ull;
    bool tearingDown_ = false;
};

}  // namespace vestara
