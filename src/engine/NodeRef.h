// A checked reference to a node that may be destroyed by someone else: widgets keep their bound
// nodes (content, cells, fill, text) this way and see null once the node is gone.
#pragma once

#include "engine/Node.h"
#include "engine/core/Lifetime.h"

namespace vestara {

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* node) { Set(node); }  // NOLINT: implicit on purpose, binds like a pointer

    void Set(Node* node) {
        node_ = node;
        token_ = node ? node->Token() : LifetimeToken{};
    }
    void Reset() { Set(nullptr); }
    // The node, or null when unbound or destroyed (pending destruction counts as gone).
    Node* Get() const { return node_ && !token_.expired() && !node_->PendingDestroy() ? node_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    Node* operator->() const { return Get(); }
    bool Is(const Node* node) const { return node && Get() == node; }

private:
    Node* node_ = nullptr;
    LifetimeToken token_;
};

}  // namespace vestara
