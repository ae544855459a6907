// A node of the live scene graph: name, parent and children, activity, transform, UI rect,
// sorting and attached components. Every node belongs to one Runtime.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Math.h"

namespace vestara {

class Component;
class Runtime;

// A UI element's rectangle, laid out inside its parent's rectangle (y grows upwards here, as in
// most UI toolkits: anchors and pivot are fractions of the parent from its bottom-left corner).
struct UIRect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
};

class Node {
public:
    Node(Runtime& runtime, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Runtime& GetRuntime() const { return *runtime_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string Path() const;  // names from the root joined by '/'

    // Hierarchy.
    Node* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    Node* AddChild(std::unique_ptr<Node> child, int index = -1);
    Node* CreateChild(std::string name);
    std::unique_ptr<Node> DetachChild(Node* child);
    void SetParent(Node* newParent, int index = -1);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // "a/b/c" relative to this node; "" is this node.
    Node* Find(std::string_view path) const;
    // First descendant (depth first, this node excluded) with the name.
    Node* FindDeep(std::string_view name) const;
    bool IsDescendantOf(const Node* ancestor) const;

    // Activity: a node is shown when it and all its ancestors are active and it is attached to a
    // live root.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const { return shown_; }
    void SetActive(bool active);

    // Transform. World nodes use units (100 px each); UI nodes use design-canvas pixels.
    Vec3 localPosition{0, 0, 0};
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about z, counter-clockwise
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 world);
    Vec3 WorldScale() const;
    float WorldRotation() const;

    // UI layout: present for UI nodes.
    bool IsUI() const { return uiRect_.has_value(); }
    UIRect& Rect();  // makes the node a UI node if it was not
    const std::optional<UIRect>& RectIfUI() const { return uiRect_; }
    // The node's rectangle in the design canvas (top-left origin, y down), scale applied.
    vestara::Rect ScreenRect() const;
    Vec2 ScreenCentre() const;

    // Group appearance and input: alpha multiplies down the tree; blocking off lets touches through.
    float groupAlpha = 1;
    bool groupBlocksInput = true;
    bool groupInteractable = true;
    float EffectiveAlpha() const;
    bool EffectiveInteractable() const;
    bool EffectiveBlocksInput() const;

    // Sorting for renderers on this node and for canvases.
    int sortingLayer = 0;  // index into the runtime's sorting layers
    int sortingOrder = 0;

    // Components.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->Get<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetInChildren(std::vector<T*>& out, bool includeHidden = true) const {
        if (!includeHidden && !shown_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->GetInChildren(out, includeHidden);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    LifetimeToken Token() const { return lifetime_.Token(); }
    const Lifetime& GetLifetime() const { return lifetime_; }
    bool PendingDestroy() const { return pendingDestroy_; }

    // Depth-first position among all nodes, refreshed by the runtime when it sorts for drawing.
    uint32_t hierarchyOrder = 0;

private:
    friend class Runtime;
    void Attach(std::unique_ptr<Component> component);
    void RefreshShown(bool parentShown);
    void DestroyComponents();

    Runtime* runtime_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::optional<UIRect> uiRect_;
    bool active_ = true;
    bool shown_ = false;
    bool isRoot_ = false;  // a live root of the runtime (scene root or kept-alive object)
    bool pendingDestroy_ = false;
    Lifetime lifetime_;
};

}  // namespace vestara
