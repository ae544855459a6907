// Plays clips by name on its node. Events inside a clip call handlers bound by name; a clip's start
// fires the handlers of "start:" + its name and the end of a non-looping clip those of "end:" +
// its name. Advanced at the frame's clip step.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clip.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Animator : public Component {
public:
    ~Animator() override;

    void AddClip(std::shared_ptr<const Clip> clip);
    bool HasClip(std::string_view name) const;
    const Clip* FindClip(std::string_view name) const;
    std::vector<std::string> ClipNames() const;

    // Starts the clip from its beginning; false (with a log line) when there is no such clip.
    bool Play(std::string_view name);
    void Stop();
    bool IsPlaying() const { return current_ != nullptr; }
    bool IsPlaying(std::string_view name) const;
    const std::string& CurrentClip() const;
    float Time() const { return time_; }
    float speed = 1;

    // Handlers for a clip event name; several may be bound.
    [[nodiscard]] ScopedConnection Bind(const std::string& eventName, std::function<void()> handler);
    // Fired when any non-looping clip reaches its end (with the clip's name).
    Signal<const std::string&> finished;
    // Clip to start when first shown ("" for none).
    std::string defaultClip;

    void Created() override;
    void Shown() override;
    void Advance(float dt);

private:
    void Apply(float t);
    void Fire(const std::string& eventName);

    std::vector<std::shared_ptr<const Clip>> clips_;
    const Clip* current_ = nullptr;
    float time_ = 0;
    std::map<std::string, std::unique_ptr<Signal<>>, std::less<>> handlers_;
    bool defaultPlayed_ = false;
};

// The runtime's list of animators, advanced together at the clip step.
class ClipPlayer {
public:
    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Advance(float dt);
    size_t Count() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
    bool advancing_ = false;
    bool removed_ = false;
};

}  // namespace vestara
