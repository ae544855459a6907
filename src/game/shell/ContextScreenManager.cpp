/*
 * Starts the ad service if a starter was set, then raises isATTDone, without which BootManager's
 * ReadyToShowMenu stays false and the menu never appears.
 */
#include "game/shell/ContextScreenManager.h"

#include "engine/core/Log.h"
#include "game/shell/BootManager.h"

namespace vestara {

void ContextScreenManager::Start() { StartRoutine(TrackingPermission()); }

Routine ContextScreenManager::TrackingPermission() {
    if (startAdService) startAdService();
    if (BootManager::instance) {
        BootManager::instance->isATTDone = true;
    } else {
        Log::Warn("boot", "tracking-permission step without a boot manager");
    }
    co_await NextFrame();
}

}  // namespace vestara
