// A node with an animator whose one clip fires the given events, for the clip hooks' tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara::testing {

inline Animator* HookClip(Node& node, const std::vector<std::string>& events) {
    auto* animator = node.Add<Animator>();
    auto clip = std::make_shared<Clip>();
    clip->name = "open";
    clip->duration = 0.1f * static_cast<float>(events.size() + 1);
    for (size_t i = 0; i < events.size(); ++i) clip->events.push_back({0.1f * static_cast<float>(i + 1), events[i]});
    animator->AddClip(clip);
    return animator;
}

}  // namespace vestara::testing
