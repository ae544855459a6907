// The boot scene's tracking-permission step, run beside the boot sequence: starts the ad service
// and marks the step done. On platforms that ask the player for tracking permission, the request
// belongs here and the step is done when the answer arrives.
#pragma once

#include <functional>

#include "engine/Behaviour.h"

namespace vestara {

class ContextScreenManager : public Behaviour {
public:
    // Starts the ad service (the ad controller's StartInit); empty until that piece exists.
    std::function<void()> startAdService;

    void Start() override;

private:
    Routine TrackingPermission();
};

}  // namespace vestara
