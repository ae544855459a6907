// Pages side by side that the player swipes through one at a time. The node carrying it is the
// viewport; its `content` child holds the pages (its active children, in order), which are laid
// out left to right, each as wide as the viewport (their vertical layout is kept). A drag moves
// the pages with the finger; on release they settle on the nearest page. CurrentPage is the page
// being shown or settled on; onPageChanged fires when it changes.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/NodeRef.h"
#include "engine/PointerHandler.h"
#include "engine/Tweens.h"
#include "engine/core/Signal.h"

namespace vestara {

class PagedCarousel : public Component, public PointerHandler {
public:
    float spacing = 0;           // between pages, in the viewport's units
    float snapDuration = 0.25f;  // seconds of an animated page change
    Ease snapEase = Ease::OutQuad;
    bool scrollingEnabled = true;

    Signal<int> onPageChanged;
    Signal<> dragBegan;
    Signal<> dragEnded;

    // The content node; when none was set, a child named "content" is used.
    Node* Content();
    void SetContent(Node* content);

    int PageCount();
    Node* Page(int index);
    int CurrentPage() const { return current_; }
    // Moves to the page (clamped, logged when out of range); animated over snapDuration.
    void GoTo(int index, bool animated = true);
    void Next(bool animated = true);
    void Previous(bool animated = true);
    // 0 at the first page, 1 at the last (0 with fewer than two pages).
    float NormalizedPosition();
    // Scrolled distance in the viewport's units, 0 at the first page.
    float ScrollOffset() const { return offset_; }
    bool Settling() const { return tween_.Active(); }
    bool Dragging() const { return dragging_; }
    // Lays the pages out again (done by itself when pages are added or removed).
    void Layout();

    bool WantsDrag() const override;
    void BeginDrag(const PointerEvent& e) override;
    void Drag(const PointerEvent& e) override;
    void EndDrag(const PointerEvent& e) override;

    void Start() override;
    void LateUpdate() override;
    void Hidden() override;

private:
    float PageWidth() const;
    float Stride() const { return PageWidth() + spacing; }
    float MaxOffset();
    void SetOffset(float offset);
    void Collect();
    void SetCurrent(int page);

    NodeRef content_;
    std::vector<NodeRef> pages_;
    float offset_ = 0;
    int current_ = 0;
    bool dragging_ = false;
    float dragStartOffset_ = 0;
    float laidWidth_ = -1;
    size_t laidCount_ = 0;
    TweenHandle tween_;
};

}  // namespace vestara
