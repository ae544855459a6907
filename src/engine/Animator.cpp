/*
 * Plays keyframed clips on a node and its descendants. ClipPlayer::Advance steps the registered
 * animators; each one moves its time on, lets Apply write the sampled track values to the nodes,
 * then fires the events it passed. Handlers run in the middle of that work and may switch clips or
 * destroy the animator, so the code rechecks its lifetime token and current_ after firing.
 * current_ is a bare pointer into a clip that clips_ owns.
 */
#include "engine/Animator.h"

#include <algorithm>

#include "engine/Graphic.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

// Holds the first value before the first key and the last value after the last. With linear keys
// 10 at time 0 and 20 at time 2, t = 0.5 gives u = 0.25 and the result 12.5.
float ClipTrack::Sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Two keys at the same time make a step: exactly then the earlier value holds, just after
        // it the later one.
        if (t <= keys[i].time) {
            const ClipKey& a = keys[i - 1];
            const ClipKey& b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1.f;
            return a.value + (b.value - a.value) * Evaluate(b.ease, u);
        }
    }
    return keys.back().value;
}

Animator::~Animator() { GetRuntime().Clips().Remove(this); }

void Animator::Created() { GetRuntime().Clips().Add(this); }

void Animator::AddClip(std::shared_ptr<const Clip> clip) {
    if (!clip) return;
    for (auto& c : clips_) {
        if (c->name == clip->name) {
            // Repoint current_ before the old clip is released; time_ is kept, so playback goes on
            // from the same position in the new clip.
            if (current_ == c.get()) current_ = clip.get();
            c = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

bool Animator::HasClip(std::string_view name) const { return FindClip(name) != nullptr; }

const Clip* Animator::FindClip(std::string_view name) const {
    for (auto& c : clips_)
        if (c->name == name) return c.get();
    return nullptr;
}

std::vector<std::string> Animator::ClipNames() const {
    std::vector<std::string> names;
    for (auto& c : clips_) names.push_back(c->name);
    return names;
}

bool Animator::Play(std::string_view name) {
    const Clip* clip = FindClip(name);
    if (!clip) {
        Log::Warn("animator", "no clip '", name, "' on ", GetNode().Path());
        return false;
    }
    current_ = clip;
    time_ = 0;
    // Pose the nodes first, so start handlers see the clip's first frame.
    Apply(0);
    // The start, then the events at time 0, fire at once; a handler may play another clip or
    // destroy the object.
    auto token = Token();
    Fire("start:" + clip->name);
    // The token comes first, because current_ is a member and can't be read once the object is
    // gone.
    if (token.expired() || current_ != clip) return true;
    for (auto& e : clip->events)
        if (e.time <= 0) Fire(e.name);
    return true;
}

// Leaves the nodes as last posed and fires no end event.
void Animator::Stop() { current_ = nullptr; }

bool Animator::IsPlaying(std::string_view name) const { return current_ && current_->name == name; }

const std::string& Animator::CurrentClip() const {
    static const std::string kNone;
    return current_ ? current_->name : kNone;
}

ScopedConnection Animator::Bind(const std::string& eventName, std::function<void()> handler) {
    auto it = handlers_.find(eventName);
    if (it == handlers_.end()) it = handlers_.emplace(eventName, std::make_unique<Signal<>>()).first;
    return it->second->Connect(std::move(handler));
}

void Animator::Shown() {
    if (!defaultPlayed_ && !defaultClip.empty()) {
        // Set before playing, so the default clip is tried once, and later shows don't restart it.
        defaultPlayed_ = true;
        Play(defaultClip);
    }
}

void Animator::Fire(const std::string& eventName) {
    auto it = handlers_.find(eventName);
    if (it != handlers_.end()) it->second->Emit();
}

void Animator::Apply(float t) {
    if (!current_) return;
    for (auto& track : current_->tracks) {
        // Paths are looked up on every call, so a track whose node is absent is skipped until the
        // node appears.
        Node* target = track.path.empty() ? &GetNode() : GetNode().Find(track.path);
        if (!target) continue;
        float v = track.Sample(t);
        switch (track.property) {
            case ClipProperty::X: target->localPosition.x = v; break;
            case ClipProperty::Y: target->localPosition.y = v; break;
            case ClipProperty::AnchoredX: target->Rect().anchoredPosition.x = v; break;
            case ClipProperty::AnchoredY: target->Rect().anchoredPosition.y = v; break;
            case ClipProperty::Scale: target->localScale = {v, v, v}; break;
            case ClipProperty::GroupAlpha: target->groupAlpha = v; break;
            case ClipProperty::Rotation: target->localRotation = v; break;
            case ClipProperty::Active: target->SetActive(v >= 0.5f); break;
            case ClipProperty::Alpha:
                if (auto* g = target->Get<Graphic>()) {
                    g->color.a = v;
                } else {
                    // A node without a graphic fades through its group alpha instead.
                    target->groupAlpha = v;
                }
                break;
        }
    }
}

void Animator::Advance(float dt) {
    if (!current_ || !IsShown()) return;
    const Clip* clip = current_;
    float from = time_;
    float to = time_ + dt * speed;
    auto token = Token();
    // A looping clip of zero duration takes the path below, since the wrap would never finish.
    if (clip->loop && clip->duration > 0) {
        // Fire events crossed, wrapping around the loop as often as needed.
        while (to > clip->duration) {
            // Windows exclude their start and include their end, so an event isn't fired twice.
            // With duration 1, going from 0.9 to 1.2 fires (0.9, 1], then events at 0, then (0,
            // 0.2].
            for (auto& e : clip->events)
                if (e.time > from && e.time <= clip->duration) Fire(e.name);
            if (token.expired() || current_ != clip) return;
            from = 0;
            to -= clip->duration;
            for (auto& e : clip->events)
                if (e.time <= 0) Fire(e.name);
            if (token.expired() || current_ != clip) return;
        }
        time_ = to;
        Apply(time_);
        for (auto& e : clip->events)
            if (e.time > from && e.time <= to) Fire(e.name);
        return;
    }
    // Time is clamped to the end, so the last pose is exact however long the frame was.
    bool ends = to >= clip->duration;
    time_ = ends ? clip->duration : to;
    Apply(time_);
    for (auto& e : clip->events) {
        if (e.time > from && e.time <= time_) {
            Fire(e.name);
            // A handler may play another clip, stop this one or destroy the object.
            if (token.expired() || current_ != clip) return;
        }
    }
    if (ends) {
        // Cleared before the end handlers run, so a clip they start isn't wiped out. The name is
        // copied because a handler may release the clip.
        current_ = nullptr;
        std::string name = clip->name;
        Fire("end:" + name);
        if (token.expired()) return;
        finished.Emit(name);
    }
}

void ClipPlayer::Add(Animator* animator) { animators_.push_back(animator); }

void ClipPlayer::Remove(Animator* animator) {
    auto it = std::find(animators_.begin(), animators_.end(), animator);
    if (it == animators_.end()) return;
    // While Advance is looping, only blank the slot; erasing would shift the later animators and
    // skip one.
    if (advancing_) {
        *it = nullptr;
        removed_ = true;
    } else {
        animators_.erase(it);
    }
}

void ClipPlayer::Advance(float dt) {
    advancing_ = true;
    // The count is fixed up front, so animators added during the pass wait for the next step.
    // Indexing survives the vector growing.
    size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (animators_[i]) animators_[i]->Advance(dt);
    advancing_ = false;
    if (removed_) {
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        removed_ = false;
    }
}

}  // namespace vestara
