/*
 * Advances the game one frame at a time by calling the subsystems in a fixed order, and owns the
 * root nodes they work on. Work requested in mid-frame is mostly queued: posted calls wait for the
 * completion step, scene switches for the scene step, and Destroy for the end of the frame.
 * Components sit in a flat list in creation order. A removed one leaves a null slot, and the list
 * is compacted only after the frame's passes, so callbacks can add or remove components without
 * shifting the indexes in use.
 */
#include "engine/Runtime.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/core/Log.h"

namespace vestara {

Runtime::Runtime(RuntimeConfig config)
    : config_(config),
      clock_(config.deviceUtc, config.utcOffset),
      random_(config.seed, config.seedChosen),
      input_(*this),
      routines_(*this),
      scenes_(*this),
      clips_(std::make_unique<ClipPlayer>()) {
    // Fallbacks that let GetAudio and GetDevice return a real object while none has been set, or
    // after null is set.
    ownAudio_ = std::make_unique<RecordingAudio>(nullptr);
    ownDevice_ = std::make_unique<Device>();
}

Runtime::~Runtime() {
    // From here Unregister returns at once and leaves components_ alone while the objects go.
    tearingDown_ = true;
    // Destroy every object while the subsystems they use still exist.
    for (auto& root : roots_) root->DestroyComponents();
    // Routine frames can hold locals that refer to nodes, so they are destroyed before the nodes
    // are freed.
    routines_.StopAll();
    roots_.clear();
    tweens_.Clear();
}

Audio& Runtime::GetAudio() { return audio_ ? *audio_ : *ownAudio_; }
Device& Runtime::GetDevice() { return device_ ? *device_ : *ownDevice_; }

void Runtime::SetAudio(Audio* audio) {
    // Taken before audio_ changes, since GetAudio would otherwise already answer with the new
    // output.
    Audio& previous = GetAudio();
    audio_ = audio;
    Audio& next = GetAudio();
    // Setting the same output again must not restart its music.
    if (&next == &previous) return;
    next.SetMusicVolume(previous.MusicVolume());
    if (previous.MusicPlaying()) next.PlayMusic(previous.MusicClip());
}

template <class Fn>
void Runtime::ForEachShown(Fn fn) {
    // Components added during the pass wait for the next one.
    size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index each time because a callback that creates a component can reallocate the
        // vector; removed slots are null.
        Component* c = components_[i];
        if (c && c->IsShown()) fn(c);
    }
}

void Runtime::Tick(double dt) {
    // 1 clocks
    clock_.Advance(dt);
    // 2 input
    input_.Process();
    // 3 completions of outside work
    for (size_t i = 0; i < pollers_.size(); ++i) pollers_[i]();
    // Pollers run first, so what they post is delivered in this same frame. The list is moved out
    // before the calls, so a call that posts again is heard next frame and cannot extend this
    // loop.
    if (!posted_.empty()) {
        auto posted = std::move(posted_);
        posted_.clear();
        for (auto& fn : posted) fn();
    }
    // 4 fixed steps
    for (int steps = 0; clock_.TakeFixedStep(); ++steps) {
        // With the default limit of 5, a sixth step offered by the clock is refused and the
        // backlog dropped, so one long frame cannot make the following ones long too.
        if (steps >= config_.maxFixedStepsPerFrame) {
            clock_.DropFixedBacklog();
            break;
        }
        ForEachShown([](Component* c) { c->FixedUpdate(); });
        // Comes after FixedUpdate; routines whose count reaches zero here resume in step 7.
        routines_.OnFixedStep();
    }
    // 5 scene switch
    scenes_.Process();
    // 6 start, then update
    ForEachShown([](Component* c) {
        // A component shown for the first time in a later frame gets its Start then. As this is a
        // pass of its own, the Starts of a frame come before its Updates.
        if (!c->started_) {
            c->started_ = true;
            c->Start();
        }
    });
    ForEachShown([](Component* c) {
        // A component created during the start pass has not started yet, so its first Update waits
        // until the next frame has called Start.
        if (c->started_) c->Update();
    });
    // 7 routines
    routines_.ResumeReady(clock_);
    // 8 tweens
    tweens_.Advance(clock_.DeltaTime());
    // 9 clips and their events
    clips_->Advance(clock_.DeltaTime());
    // 10 late update
    ForEachShown([](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    // 11 draw, then end-of-frame work
    if (drawHook) drawHook();
    routines_.ResumeEndOfFrame();
    if (!endOfFrame_.empty()) {
        // Moved out first, so a callback queued from inside one of these runs after the next
        // frame's drawing.
        auto fns = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : fns) fn();
    }
    // 12 deferred destroys
    RunDestroys();
    // Compacts only when more than 64 slots are empty and they make up over half the list: 65
    // empty of 120 qualifies, 65 of 200 does not. No component pass is running at this point of
    // the frame.
    if (removedComponents_ > 64 && removedComponents_ * 2 > components_.size()) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        // Unregister finds a component by its stored index; a stale one would miss and leave a
        // dangling pointer in the list.
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        removedComponents_ = 0;
    }
}

void Runtime::RunFor(double seconds, double frameDt) {
    // The tiny reduction keeps rounding in the summed frame times from adding one extra frame at
    // the end.
    double end = clock_.SteadySeconds() + seconds - 1e-9;
    while (clock_.SteadySeconds() < end) Tick(frameDt);
}

void Runtime::RunFrames(int frames, double frameDt) {
    for (int i = 0; i < frames; ++i) Tick(frameDt);
}

Node* Runtime::CreateNode(std::string name, Node* parent) {
    if (!parent) parent = scenes_.ActiveRoot();
    if (parent) return parent->CreateChild(std::move(name));
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* raw = node.get();
    AddRoot(std::move(node));
    return raw;
}

void Runtime::AddRoot(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    raw->isRoot_ = true;
    raw->parent_ = nullptr;
    roots_.push_back(std::move(node));
    MarkHierarchyDirty();
    raw->RefreshShown(true);
}

std::unique_ptr<Node> Runtime::TakeRoot(Node* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<Node> owned = std::move(*it);
            roots_.erase(it);
            owned->isRoot_ = false;
            MarkHierarchyDirty();
            // Ownership passes to the caller, so a caller that ignores the result frees the node.
            owned->RefreshShown(false);
            return owned;
        }
    }
    return nullptr;
}

void Runtime::KeepAlive(Node* node) {
    if (!node) return;
    if (node->Parent()) {
        // A scene switch destroys the active root and what hangs under it, so a node lifted out of
        // that tree remains.
        node->SetParent(nullptr);
        return;
    }
    for (auto& r : roots_)
        if (r.get() == node) return;
}

Node* Runtime::FindPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // "MainMenu/home/startBtn" splits into root "MainMenu" and rest "home/startBtn"; with no slash
    // the rest is empty.
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Later roots first: a kept-alive object made after a scene would hide nothing by this.
    for (auto& r : roots_) {
        if (r->Name() == first && !r->PendingDestroy()) {
            // When a root of that name lacks the rest of the path, the search goes on to other
            // roots of the same name.
            if (Node* n = r->Find(rest)) return n;
        }
    }
    return nullptr;
}

void Runtime::Destroy(Node* node) {
    if (!node || node->pendingDestroy_) return;
    // Set before hiding, so code that runs on hiding and calls Destroy again does not queue the
    // node twice.
    node->pendingDestroy_ = true;
    // Hidden at once, gone at the end of the frame.
    node->RefreshShown(false);
    pendingDestroy_.push_back(node);
}

void Runtime::DestroyImmediate(Node* node) {
    if (!node) return;
    // Nodes coming from the queue were already flagged and hidden by Destroy.
    if (!node->pendingDestroy_) {
        node->pendingDestroy_ = true;
        node->RefreshShown(false);
    }
    node->DestroyComponents();
    // The node is freed below, and a pointer left in the queue would dangle when RunDestroys
    // reached it.
    pendingDestroy_.erase(std::remove(pendingDestroy_.begin(), pendingDestroy_.end(), node), pendingDestroy_.end());
    // Children pending on their own are destroyed with it.
    pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                                         [node](Node* n) { return n->IsDescendantOf(node); }),
                          pendingDestroy_.end());
    tweens_.Kill(node, false);
    if (node->Parent()) {
        node->Parent()->DetachChild(node);  // the returned owner frees it
    } else {
        // The returned owner is dropped here, which frees the node.
        TakeRoot(node);
    }
}

void Runtime::RunDestroys() {
    // The queue is read afresh on each turn, because destroying a node can both add entries and
    // remove those of its descendants.
    while (!pendingDestroy_.empty()) {
        Node* n = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        DestroyImmediate(n);
    }
}

void Runtime::Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }
void Runtime::AddPoller(std::function<void()> poll) { pollers_.push_back(std::move(poll)); }
void Runtime::AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

const DrawList& Runtime::CurrentDrawList() {
    // Rebuilt at most once per frame and input step; cheap enough to rebuild on demand.
    if (hierarchyDirty_ || drawListFrame_ != clock_.FrameCount()) {
        drawList_.Build(*this);
        drawListFrame_ = clock_.FrameCount();
        hierarchyDirty_ = false;
    }
    return drawList_;
}

void Runtime::Register(Component* component) {
    component->serial_ = ++nextSerial_;
    // Taken before the push, so it equals the slot the component is about to get.
    component->registryIndex_ = components_.size();
    components_.push_back(component);
}

void Runtime::Unregister(Component* component) {
    if (tearingDown_) return;
    size_t i = component->registryIndex_;
    if (i < components_.size() && components_[i] == component) {
        // Nulled and not erased: erasing would shift the stored indexes of later components and
        // disturb a pass in progress.
        components_[i] = nullptr;
        ++removedComponents_;
    }
}

void Runtime::FocusChanged(bool focused) {
    ForEachShown([focused](Component* c) { c->Focus(focused); });
}

}  // namespace vestara
