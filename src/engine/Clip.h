// Animation clips as data: named, with property tracks on the animated node or its descendants
// and timed events that call named operations. They run headless with the same timing.
#pragma once

#include <string>
#include <vector>

#include "engine/Ease.h"

namespace vestara {

enum class ClipProperty { X, Y, AnchoredX, AnchoredY, Scale, Alpha, GroupAlpha, Rotation, Active };

struct ClipKey {
    float time = 0;
    float value = 0;
    Ease ease = Ease::Linear;  // the curve from the previous key to this one
};

struct ClipTrack {
    std::string path;  // relative to the animated node ("" = itself)
    ClipProperty property = ClipProperty::Alpha;
    std::vector<ClipKey> keys;  // sorted by time
    float Sample(float t) const;
};

struct ClipEvent {
    float time = 0;
    std::string name;
};

struct Clip {
    std::string name;
    float duration = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time
};

}  // namespace vestara
