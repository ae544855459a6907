/*
 * Asks the current bridge afresh on each call, caching nothing here.
 */
#include "game/social/NativeCodeBridge.h"

#include "services/DeviceServices.h"

namespace vestara {

std::string NativeCodeBridge::GetValue() { return bridge_ ? bridge_->GetValue() : std::string(); }

}  // namespace vestara
