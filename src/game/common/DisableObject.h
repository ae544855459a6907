// A clip hook: the "Disable" event of the animator on its node hides that node (a flash or a
// burst that switches itself off when its clip is over).
#pragma once

#include "engine/Component.h"
#include "engine/core/Signal.h"

namespace vestara {

class Node;

class DisableObject : public Component {
public:
    static constexpr const char* kEvent = "Disable";

    // Binds the event of node's animator; null (logged) when the node has none.
    static DisableObject* Attach(Node& node);

    void Disable();

    void Destroyed() override;

private:
    ScopedConnection event_;
};

}  // namespace vestara
