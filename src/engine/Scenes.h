// Scenes by build index and name. A load replaces the active scene at the frame's scene step;
// kept-alive objects survive. A background load can hold the switch until it is allowed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace vestara {

class Node;
class Runtime;

struct SceneLoad {
    float progress = 0;      // 0.9 while the switch is held, 1 once done
    bool isDone = false;
    bool allowSceneActivation = true;
};

class Scenes {
public:
    using Builder = std::function<void(Node& root)>;
    explicit Scenes(Runtime& runtime) : runtime_(runtime) {}

    void Register(int buildIndex, std::string name, Builder build);
    bool Has(std::string_view name) const;
    int IndexOf(std::string_view name) const;  // -1 when unknown

    // Queue a switch; false (with a log line) when the scene is unknown.
    bool Load(int buildIndex);
    bool Load(std::string_view name);
    std::shared_ptr<SceneLoad> LoadAsync(int buildIndex);

    const std::string& ActiveName() const { return activeName_; }
    int ActiveIndex() const { return activeIndex_; }
    Node* ActiveRoot() const { return root_; }
    Signal<const std::string&> changed;

    // The frame's scene step.
    void Process();

private:
    struct Def {
        int index;
        std::string name;
        Builder build;
    };
    const Def* Find(int index) const;
    void Switch(const Def& def);

    Runtime& runtime_;
    std::vector<Def> defs_;
    const Def* pending_ = nullptr;
    std::shared_ptr<SceneLoad> pendingLoad_;
    int pendingLoadFrames_ = 0;
    std::string activeName_;
    int activeIndex_ = -1;
    Node* root_ = nullptr;
};

}  // namespace vestara
