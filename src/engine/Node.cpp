/*
 * Keeps the scene tree: each node owns its children and components, and the runtime takes over
 * nodes without a parent. Changes to parent, activity or pending destruction reach components
 * through RefreshShown, which caches the result in shown_ and passes it down. World nodes derive
 * their place from local position, rotation and scale up the parent chain; UI nodes derive a
 * design-canvas rectangle from anchors. Changes to the tree mark the hierarchy dirty in the
 * runtime.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Runtime.h"

namespace vestara {

Node::Node(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Node::~Node() {
    // Children go first, while this node's components still exist; each component leaves the
    // runtime before it is freed.
    children_.clear();
    for (auto& c : components_) runtime_->Unregister(c.get());
    components_.clear();
}

std::string Node::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

// The child must not be null. A negative index, or one past the end, appends.
Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
    Node* raw = child.get();
    raw->parent_ = this;
    if (index < 0 || size_t(index) > children_.size()) {
        children_.push_back(std::move(child));
    } else {
        children_.insert(children_.begin() + index, std::move(child));
    }
    runtime_->MarkHierarchyDirty();
    raw->RefreshShown(shown_);
    return raw;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(*runtime_, std::move(name))); }

std::unique_ptr<Node> Node::DetachChild(Node* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Node> owned = std::move(*it);
            children_.erase(it);
            owned->parent_ = nullptr;
            runtime_->MarkHierarchyDirty();
            // The subtree is hidden before it is handed over. The caller then owns it, and
            // dropping the result destroys it.
            owned->RefreshShown(false);
            return owned;
        }
    }
    return nullptr;
}

// A null parent makes this node a root, and index is then unused. Local position is left alone, so
// the node may move in the world. Giving the same parent with an index hides and shows the subtree
// again; SetSiblingIndex reorders without that.
void Node::SetParent(Node* newParent, int index) {
    if (newParent == parent_ && index < 0) return;
    // Moving a node under itself or its own descendant would cut the subtree off in a cycle, so it
    // is ignored.
    if (newParent && (newParent == this || newParent->IsDescendantOf(this))) return;
    std::unique_ptr<Node> self;
    if (parent_) {
        self = parent_->DetachChild(this);
    } else {
        self = runtime_->TakeRoot(this);
    }
    if (!self) return;
    if (newParent) {
        newParent->AddChild(std::move(self), index);
    } else {
        runtime_->AddRoot(std::move(self));
    }
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    int from = SiblingIndex();
    std::unique_ptr<Node> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    // The index counts places after this node is taken out: in A, B, C, moving A to 2 gives B, C,
    // A, and to 1 gives B, A, C.
    if (index < 0 || size_t(index) > siblings.size()) index = int(siblings.size());
    siblings.insert(siblings.begin() + index, std::move(self));
    runtime_->MarkHierarchyDirty();
}

// Each part names a direct child, active or not. An empty path gives this node, and extra slashes
// are skipped. Only the first child of a given name is followed: if two are called "Row" and just
// the second has "Icon", "Row/Icon" gives null.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Node* next = nullptr;
        for (auto& c : at->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        at = next;
    }
    return const_cast<Node*>(at);
}

// Depth first: a child's whole subtree is searched before its next sibling. The node itself is not
// tested.
Node* Node::FindDeep(std::string_view name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent_; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    runtime_->MarkHierarchyDirty();
    // A root counts as having a shown parent; a detached node does not, so it stays hidden until
    // it joins a shown tree.
    bool parentShown = parent_ ? parent_->shown_ : isRoot_;
    RefreshShown(parentShown);
}

void Node::RefreshShown(bool parentShown) {
    bool now = parentShown && active_ && !pendingDestroy_;
    // An unchanged result stops here, so components are told only of real changes.
    if (now == shown_) return;
    shown_ = now;
    // Parents are shown before their children and hidden after them.
    if (now) {
        for (auto& c : components_) c->RefreshShown();
        // A component may hide its own node as it is shown: the children then stay hidden.
        if (!shown_) return;
        // Walked by index because a component that reacts to being shown may add children, which
        // can move the vector's storage.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshShown(true);
    } else {
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshShown(false);
        for (auto& c : components_) c->RefreshShown();
    }
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    // Created may use the node and the runtime, so both are set up before it, and it runs before
    // the component first hears that it is shown.
    runtime_->Register(raw);
    runtime_->MarkHierarchyDirty();
    raw->Created();
    raw->RefreshShown();
}

// Ends lifetimes without freeing memory, children before parents. The flag is set before Destroyed
// is called, so no component gets that call twice. Tokens expire first, so holders already see the
// component as gone.
void Node::DestroyComponents() {
    for (auto& child : children_) child->DestroyComponents();
    for (auto& c : components_) {
        if (!c->destroyed_) {
            c->destroyed_ = true;
            c->lifetime_.End();
            c->Destroyed();
        }
    }
    lifetime_.End();
}

Vec3 Node::WorldPosition() const {
    if (IsUI()) {
        Vec2 c = ScreenCentre();
        return DesignToWorld(*runtime_, c);
    }
    // With no parent, or under a UI parent, the local position is taken as the world position.
    if (!parent_ || parent_->IsUI()) return localPosition;
    Vec3 ps = parent_->WorldScale();
    float rot = parent_->WorldRotation() * 3.14159265f / 180.f;
    // Scale, then rotate, then move: under a parent at (10, 0) with scale 2 and rotation 90, local
    // (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
    Vec3 scaled{localPosition.x * ps.x, localPosition.y * ps.y, localPosition.z * ps.z};
    float c = std::cos(rot), s = std::sin(rot);
    Vec3 rotated{scaled.x * c - scaled.y * s, scaled.x * s + scaled.y * c, scaled.z};
    return parent_->WorldPosition() + rotated;
}

// Undoes the steps of WorldPosition in reverse order. A UI node takes its place from its
// rectangle, so this does not move one.
void Node::SetWorldPosition(Vec3 world) {
    if (!parent_ || parent_->IsUI()) {
        localPosition = world;
        return;
    }
    Vec3 rel = world - parent_->WorldPosition();
    float rot = -parent_->WorldRotation() * 3.14159265f / 180.f;
    float c = std::cos(rot), s = std::sin(rot);
    Vec3 unrotated{rel.x * c - rel.y * s, rel.x * s + rel.y * c, rel.z};
    Vec3 ps = parent_->WorldScale();
    // An axis with zero parent scale cannot be inverted and gets 0.
    localPosition = {ps.x != 0 ? unrotated.x / ps.x : 0, ps.y != 0 ? unrotated.y / ps.y : 0,
                     ps.z != 0 ? unrotated.z / ps.z : 0};
}

Vec3 Node::WorldScale() const {
    Vec3 s = localScale;
    for (const Node* n = parent_; n; n = n->parent_) s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

// In degrees, summed up the chain and not wrapped at 360.
float Node::WorldRotation() const {
    float r = localRotation;
    for (const Node* n = parent_; n; n = n->parent_) r += n->localRotation;
    return r;
}

// The first call turns the node into a UI node, so it is more than a plain read.
UIRect& Node::Rect() {
    if (!uiRect_) uiRect_.emplace();
    return *uiRect_;
}

vestara::Rect Node::ScreenRect() const {
    // A node without a UI rectangle gives a point of zero size at its place on the canvas.
    if (!uiRect_) {
        Vec2 c = WorldToDesign(*runtime_, WorldPosition());
        return {c.x, c.y, 0, 0};
    }
    // Parent rectangle in y-up coordinates of the design canvas (as tall as the screen makes it).
    const Vec2 canvas = runtime_->GetDevice().CanvasSize();
    // Without a UI parent, the whole canvas serves as the parent rectangle.
    vestara::Rect parentRect{0, 0, canvas.x, canvas.y};
    float parentScaleX = 1, parentScaleY = 1;
    if (parent_ && parent_->IsUI()) {
        parentRect = parent_->ScreenRect();
        Vec3 ps = parent_->WorldScale();
        parentScaleX = ps.x;
        parentScaleY = ps.y;
    }
    // Undo the parent's scale to lay out in its own units, then scale back about its pivot.
    const UIRect& r = *uiRect_;
    float pw = parentScaleX != 0 ? parentRect.w / parentScaleX : 0;
    float ph = parentScaleY != 0 ? parentRect.h / parentScaleY : 0;
    // With both anchors equal the size is sizeDelta alone; with anchors 0 and 1 it is the parent's
    // plus sizeDelta, so 750 and -40 give 710.
    float w = pw * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x;
    float h = ph * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y;
    // Centred anchors and pivot on a 750 x 1334 canvas, size 100 x 50 and anchoredPosition (0,
    // 100) put the pivot at 375 across and 767 up. That is 567 down, so the result is {325, 542,
    // 100, 50}.
    float pivotX = pw * Lerp(r.anchorMin.x, r.anchorMax.x, r.pivot.x) + r.anchoredPosition.x;
    float pivotYUp = ph * Lerp(r.anchorMin.y, r.anchorMax.y, r.pivot.y) + r.anchoredPosition.y;
    Vec3 s = WorldScale();
    float sw = w * s.x, sh = h * s.y;
    float px = parentRect.x + pivotX * parentScaleX;
    float py = parentRect.y + parentRect.h - pivotYUp * parentScaleY;  // back to y down
    // The pivot is measured from the bottom, so the top edge lies 1 - pivot.y of the height above
    // it.
    return {px - r.pivot.x * sw, py - (1 - r.pivot.y) * sh, sw, sh};
}

Vec2 Node::ScreenCentre() const { return ScreenRect().Centre(); }

// Multiplies from this node up, so two nested groups at 0.5 give 0.25.
float Node::EffectiveAlpha() const {
    float a = 1;
    for (const Node* n = this; n; n = n->parent_) a *= n->groupAlpha;
    return a;
}

// One false anywhere up the chain wins; a child cannot turn itself back on.
bool Node::EffectiveInteractable() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->groupInteractable) return false;
    return true;
}

bool Node::EffectiveBlocksInput() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->groupBlocksInput) return false;
    return true;
}

}  // namespace vestara
