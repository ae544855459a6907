/*
 * Turns changes of enabled state and node activity into single Shown or Hidden calls.
 */
#include "engine/Component.h"

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {

Runtime& Component::GetRuntime() const { return node_->GetRuntime(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshShown();
}

void Component::RefreshShown() {
    bool now = enabled_ && !destroyed_ && node_ && node_->ActiveInHierarchy();
    if (now == shownNow_) return;
    // Stored before the hook runs, so a nested refresh sees the new state and doesn't repeat it.
    shownNow_ = now;
    if (now) {
        Shown();
    } else {
        Hidden();
    }
}

}  // namespace vestara
