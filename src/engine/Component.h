// The base of everything attached to a node: controllers, renderers and widgets. The runtime calls
// the hooks: Created (when added), Start (before the first update after it is first shown),
// Shown / Hidden (each time it becomes shown or hidden), Update, FixedUpdate, LateUpdate,
// Focus (the application gains or loses focus) and Destroyed.
#pragma once

#include <cstdint>

#include "engine/core/Lifetime.h"

namespace vestara {

class Node;
class Runtime;

// What the drawing order makes of a component; most components draw nothing.
enum class DrawRole : uint8_t { None, Sprite, Mask, Image, Text, Particles, Canvas };

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node_; }
    Runtime& GetRuntime() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on a shown node.
    bool IsShown() const { return shownNow_; }
    bool Started() const { return started_; }

    LifetimeToken Token() const { return lifetime_.Token(); }
    const Lifetime& GetLifetime() const { return lifetime_; }
    DrawRole Role() const { return role_; }

    // Hooks.
    virtual void Created() {}
    virtual void Start() {}
    virtual void Shown() {}
    virtual void Hidden() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void Focus(bool /*focused*/) {}
    virtual void Destroyed() {}

protected:
    explicit Component(DrawRole role) : role_(role) {}

private:
    friend class Node;
    friend class Runtime;
    void RefreshShown();

    DrawRole role_ = DrawRole::None;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool shownNow_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    uint64_t serial_ = 0;  // creation order
    size_t registryIndex_ = 0;
    Lifetime lifetime_;
};

// The static `instance` of a kind of controller: the first live object claims it, later copies
// leave it, and destroying the owner makes it claimable again.
template <class T>
class Singleton {
public:
    static inline T* instance = nullptr;

protected:
    Singleton() = default;
    ~Singleton() {
        if (claimed_) instance = nullptr;
    }
    // True when this object now holds the instance (or already did).
    bool ClaimInstance(T* self) {
        if (instance && instance != self) return false;
        instance = self;
        claimed_ = true;
        return true;
    }

private:
    bool claimed_ = false;
};

}  // namespace vestara
