/*
 * Keeps the scene definitions and swaps the active scene on request. A load only records its
 * target; Process performs the switch later, at the frame's scene step, destroying the old tree
 * before the builder fills a new root. One request is held at a time, so a later load replaces an
 * earlier one.
 */
#include "engine/Scenes.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

void Scenes::Register(int buildIndex, std::string name, Builder build) {
    defs_.push_back({buildIndex, std::move(name), std::move(build)});
}

bool Scenes::Has(std::string_view name) const { return IndexOf(name) >= 0; }

int Scenes::IndexOf(std::string_view name) const {
    for (auto& d : defs_)
        if (d.name == name) return d.index;
    return -1;
}

const Scenes::Def* Scenes::Find(int index) const {
    for (auto& d : defs_)
        if (d.index == index) return &d;
    return nullptr;
}

bool Scenes::Load(int buildIndex) {
    const Def* def = Find(buildIndex);
    if (!def) {
        Log::Error("scenes", "no scene with build index ", buildIndex);
        return false;
    }
    pending_ = def;
    // Without a load object Process skips the staged progress and switches at its next call.
    pendingLoad_.reset();
    return true;
}

bool Scenes::Load(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("scenes", "no scene named '", name, "'");
        return false;
    }
    return Load(index);
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(int buildIndex) {
    auto load = std::make_shared<SceneLoad>();
    const Def* def = Find(buildIndex);
    if (!def) {
        Log::Error("scenes", "no scene with build index ", buildIndex);
        load->isDone = true;  // nothing will happen; never leave a caller waiting forever
        return load;
    }
    pending_ = def;
    pendingLoad_ = load;
    // Restarts the staging, so a replacing load also spends its first step at 0.5.
    pendingLoadFrames_ = 0;
    return load;
}

void Scenes::Process() {
    if (!pending_) return;
    if (pendingLoad_) {
        // The scene "loads" over a frame, then waits at 0.9 until it may switch.
        if (pendingLoadFrames_++ == 0) {
            pendingLoad_->progress = 0.5f;
            return;
        }
        if (pendingLoad_->progress < 0.9f) pendingLoad_->progress = 0.9f;
        // The first call stops at 0.5; the second reaches 0.9 and, if activation is allowed,
        // switches in that same call. Otherwise the check repeats each frame.
        if (!pendingLoad_->allowSceneActivation) return;
    }
    const Def* def = pending_;
    // The request is taken out before switching, so a load made by the builder or a listener
    // survives for the next scene step.
    auto load = std::move(pendingLoad_);
    pending_ = nullptr;
    Switch(*def);
    if (load) {
        load->progress = 1;
        load->isDone = true;
    }
}

void Scenes::Switch(const Def& def) {
    if (root_) {
        Node* old = root_;
        // Cleared before the teardown, so code running in it sees no active root and cannot attach
        // new nodes to the dying one.
        root_ = nullptr;
        runtime_.DestroyImmediate(old);
    }
    activeName_ = def.name;
    activeIndex_ = def.index;
    auto root = std::make_unique<Node>(runtime_, def.name);
    root_ = root.get();
    runtime_.AddRoot(std::move(root));
    Log::Info("scenes", "scene '", def.name, "' loaded");
    // The root is already attached and active, so nodes the builder creates without a parent land
    // under it. An empty builder leaves a bare root.
    if (def.build) def.build(*root_);
    changed.Emit(activeName_);
}

}  // namespace vestara
