/*
 * Turns queued raw events into per-frame pointer flags and calls on pointer handlers. Process
 * replays the queue in order: a press picks its click and drag handlers through HitTest and
 * HandlerAbove, and later moves and the release go to those two, not to whatever lies under the
 * pointer by then. Lifetime tokens guard the remembered nodes, which may be destroyed during a
 * press. The back key takes its own path through the registered back handlers.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Graphic.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"

namespace vestara {

void Input::QueuePointerDown(Vec2 p) { queue_.push_back({Raw::Down, p, false}); }
void Input::QueuePointerMove(Vec2 p) { queue_.push_back({Raw::Move, p, false}); }
void Input::QueuePointerUp(Vec2 p) { queue_.push_back({Raw::Up, p, false}); }
void Input::QueueBack() { queue_.push_back({Raw::Back, {}, false}); }
void Input::QueueFocus(bool focused) { queue_.push_back({Raw::Focus, {}, focused}); }

void Input::Process() {
    pressedThisFrame_ = releasedThisFrame_ = backPressed_ = false;
    // The queue is taken out first, so events queued by a handler during this loop wait for the
    // next call.
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) {
        switch (e.kind) {
            case Raw::Down: Down(e.p); break;
            case Raw::Move: Move(e.p); break;
            case Raw::Up: Up(e.p); break;
            case Raw::Back: Back(); break;
            case Raw::Focus:
                if (focused_ != e.focus) {
                    focused_ = e.focus;
                    runtime_.FocusChanged(e.focus);
                    focusChanged.Emit(e.focus);
                }
                break;
        }
    }
}

// Walks the draw list from the front. A graphic that takes no touches, or whose canvas has
// raycasts off, lets the touch through to what lies behind. Sprites are tested by their bounds in
// world space, UI in design space.
Node* Input::HitTest(Vec2 p) const {
    const auto& items = runtime_.CurrentDrawList().Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* g = dynamic_cast<Graphic*>(it->component);
        if (!g || !g->raycastTarget || !it->node->EffectiveBlocksInput()) continue;
        if (it->kind == DrawKind::Image || it->kind == DrawKind::Text) {
            if (it->canvas && !it->canvas->raycastEnabled) continue;
            vestara::Rect r = it->node->ScreenRect();
            bool hit = it->kind == DrawKind::Image ? static_cast<UIImage*>(g)->HitAt(p)
                                                    : r.w > 0 && r.h > 0 && r.Contains(p);
            if (hit) return it->node;
        } else if (it->kind == DrawKind::Sprite) {
            auto* sr = static_cast<SpriteRenderer*>(g);
            Vec3 w = DesignToWorld(runtime_, p);
            vestara::Rect b = sr->WorldBounds();
            if (w.x >= b.x && w.x <= b.x + b.w && w.y >= b.y && w.y <= b.y + b.h) return it->node;
        }
    }
    return nullptr;
}

// Climbs from the hit node to the nearest shown handler that pred accepts, so a touch on a
// button's label reaches the button. A null hit gives a null pair.
template <class Pred>
std::pair<Node*, PointerHandler*> Input::HandlerAbove(Node* hit, Pred pred) const {
    for (Node* n = hit; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            if (!c->IsShown()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && pred(*h)) return {n, h};
        }
    }
    return {nullptr, nullptr};
}

Node* Input::TapTarget(Vec2 p) const {
    Node* hit = HitTest(p);
    if (!hit) return nullptr;
    auto [node, handler] = HandlerAbove(hit, [](PointerHandler& h) { return h.WantsClick(); });
    // With no click handler above it, the hit node itself is returned.
    return node ? node : hit;
}

void Input::Down(Vec2 p) {
    if (held_) return;  // multi-touch off: a second pointer is ignored
    held_ = true;
    pressedThisFrame_ = true;
    position_ = pressPosition_ = lastPosition_ = p;
    dragging_ = false;
    pressNode_ = dragNode_ = nullptr;
    pressHandler_ = dragHandler_ = nullptr;
    // Sent before the enabled check and the hit test, so listeners hear of touches even while
    // input is disabled.
    anyTouch.Emit(p);
    if (!enabled) return;
    Node* hit = HitTest(p);
    if (!hit) return;
    PointerEvent ev{p, {}, p};
    auto [cn, ch] = HandlerAbove(hit, [](PointerHandler& h) { return h.WantsClick(); });
    if (cn) {
        pressNode_ = cn;
        pressToken_ = cn->Token();
        pressHandler_ = ch;
        ch->PointerDown(ev);
    }
    // The drag handler is sought separately, so a button inside a scrolling list can take the
    // click while the list takes the drag. One handler that wants both gets a single PointerDown.
    auto [dn, dh] = HandlerAbove(hit, [](PointerHandler& h) { return h.WantsDrag(); });
    if (dn) {
        dragNode_ = dn;
        dragToken_ = dn->Token();
        dragHandler_ = dh;
        if (dh != ch) dh->PointerDown(ev);
    }
}

void Input::Move(Vec2 p) {
    Vec2 delta = p - lastPosition_;
    position_ = p;
    lastPosition_ = p;
    if (!held_) return;
    bool dragAlive = dragNode_ && !dragToken_.expired();
    // Distance is measured from the press, not the last move: from (100, 100), a move to (106,
    // 108) is exactly 10 away and begins the drag. That move gets BeginDrag alone; later ones get
    // Drag. Without a drag handler the press stays a possible click however far it wanders.
    if (!dragging_ && dragAlive && (p - pressPosition_).Length() >= kDragThreshold) {
        dragging_ = true;
        dragHandler_->BeginDrag({p, delta, pressPosition_});
    } else if (dragging_ && dragAlive) {
        dragHandler_->Drag({p, delta, pressPosition_});
    }
}

void Input::Up(Vec2 p) {
    if (!held_) return;
    // The release counts as a last move, so a jump past the threshold becomes BeginDrag and
    // EndDrag instead of a click.
    Move(p);
    held_ = false;
    releasedThisFrame_ = true;
    PointerEvent ev{p, {}, pressPosition_};
    bool pressAlive = pressNode_ && !pressToken_.expired();
    bool dragAlive = dragNode_ && !dragToken_.expired();
    if (dragging_) {
        if (dragAlive) dragHandler_->EndDrag(ev);
    } else if (pressAlive && enabled) {
        pressHandler_->PointerUp(ev);
        // PointerUp goes to the pressed handler wherever the release falls; the click follows only
        // if the release finds the same node and handler again.
        Node* hit = HitTest(p);
        auto [cn, ch] = HandlerAbove(hit, [](PointerHandler& h) { return h.WantsClick(); });
        if (cn == pressNode_ && ch == pressHandler_) ch->PointerClick(ev);
    }
    dragging_ = false;
    pressNode_ = dragNode_ = nullptr;
    pressHandler_ = dragHandler_ = nullptr;
}

void Input::Back() {
    // Offer the key to handlers on shown nodes, topmost (latest in the hierarchy) first.
    runtime_.CurrentDrawList();
    // Works on a copy, because a handler may add or remove handlers while it runs. Each one is
    // looked up by id again before its call, so one removed meanwhile is skipped.
    auto handlers = *backHandlers_;
    std::vector<BackHandler*> shown;
    for (auto& h : handlers)
        if (h.owner->IsShown()) shown.push_back(&h);
    // The stable sort keeps handlers on the same node in the order they were added.
    std::stable_sort(shown.begin(), shown.end(), [](BackHandler* a, BackHandler* b) {
        return a->owner->GetNode().hierarchyOrder > b->owner->GetNode().hierarchyOrder;
    });
    for (BackHandler* h : shown) {
        bool stillThere = std::any_of(backHandlers_->begin(), backHandlers_->end(),
                                      [&](const BackHandler& x) { return x.id == h->id; });
        if (stillThere && h->owner->IsShown() && h->fn()) return;
    }
    backPressed_ = true;
}

// The owner is held as a plain pointer, so the connection must be dropped before the owner is
// freed. The connection itself holds the list weakly and does nothing if it outlives this Input.
ScopedConnection Input::AddBackHandler(Component* owner, std::function<bool()> handler) {
    uint64_t id = ++nextBackId_;
    backHandlers_->push_back({id, owner, std::move(handler)});
    std::weak_ptr<std::vector<BackHandler>> weak = backHandlers_;
    return ScopedConnection([weak, id] {
        if (auto list = weak.lock())
            list->erase(std::remove_if(list->begin(), list->end(), [id](auto& h) { return h.id == id; }), list->end());
    });
}

}  // namespace vestara
