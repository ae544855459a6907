/*
 * Lets an animation clip hide its own node: Attach binds the animator's event to Disable and keeps
 * the connection in the component until it is destroyed.
 */
#include "game/common/DisableObject.h"

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/core/Log.h"

namespace vestara {

DisableObject* DisableObject::Attach(Node& node) {
    auto* animator = node.Get<Animator>();
    if (!animator) {
        Log::Error("DisableObject", "'", node.Path(), "' has no animator; its clips cannot switch it off");
        return nullptr;
    }
    auto* self = node.Get<DisableObject>() ? node.Get<DisableObject>() : node.Add<DisableObject>();
    // Attaching again reuses the component and overwrites this one connection instead of
    // collecting several.
    self->event_ = animator->Bind(kEvent, [self] { self->Disable(); });
    return self;
}

void DisableObject::Disable() { GetNode().SetActive(false); }

void DisableObject::Destroyed() { event_.Disconnect(); }

}  // namespace vestara
