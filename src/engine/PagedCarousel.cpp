// Paged carousel: pages placed by their rectangles' horizontal fields inside the content node,
// which slides left as the offset grows.
#include "engine/PagedCarousel.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/core/Log.h"

namespace vestara {

namespace {

// Returns 0 for a divisor within 1e-6 of zero, so a viewport scaled to nothing gives a zero width
// and zero drag instead of infinity or NaN.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-6f ? a / b : 0.f; }

}  // namespace

Node* PagedCarousel::Content() {
    if (Node* n = content_.Get()) return n;
    // The child is kept in content_ once found; if it is destroyed later, the reference reads null
    // and the search runs again.
    if (Node* n = GetNode().Find("content"); n && n != &GetNode()) {
        content_.Set(n);
        return n;
    }
    return nullptr;
}

void PagedCarousel::SetContent(Node* content) {
    content_.Set(content);
    Layout();
}

// Rebuilds pages_ from the active children, so page numbers skip inactive ones: with A, an
// inactive B and C, page 1 is C. MaxOffset counts this list as it stands and does not refresh it.
void PagedCarousel::Collect() {
    pages_.clear();
    Node* c = Content();
    if (!c) return;
    for (size_t i = 0; i < c->ChildCount(); ++i) {
        Node* p = c->Child(i);
        if (p->ActiveSelf() && !p->PendingDestroy()) pages_.emplace_back(p);
    }
}

int PagedCarousel::PageCount() {
    Collect();
    return int(pages_.size());
}

Node* PagedCarousel::Page(int index) {
    Collect();
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)].Get() : nullptr;
}

float PagedCarousel::PageWidth() const {
    // ScreenRect has the scale applied, so it is divided out again: 540 canvas pixels at scale 0.5
    // make a page 1080 wide.
    Rect r = GetNode().ScreenRect();
    return SafeDiv(r.w, GetNode().WorldScale().x);
}

float PagedCarousel::MaxOffset() {
    int n = int(pages_.size());
    return n > 1 ? float(n - 1) * Stride() : 0.f;
}

void PagedCarousel::Layout() {
    Collect();
    Node* c = Content();
    float pw = PageWidth();
    laidWidth_ = pw;
    if (!c) return;
    int n = int(pages_.size());
    laidCount_ = pages_.size();
    UIRect& cr = c->Rect();
    // With anchors and pivot on the left edge, anchoredPosition.x is the distance between left
    // edges. Three pages 300 wide with spacing 20 make the content 940 wide and start at 0, 320
    // and 640.
    cr.anchorMin.x = cr.anchorMax.x = 0;
    cr.pivot.x = 0;
    cr.sizeDelta.x = n > 0 ? float(n) * pw + float(n - 1) * spacing : 0.f;
    for (int i = 0; i < n; ++i) {
        UIRect& r = pages_[size_t(i)].Get()->Rect();
        r.anchorMin.x = r.anchorMax.x = 0;
        r.pivot.x = 0;
        r.sizeDelta.x = pw;
        r.anchoredPosition.x = float(i) * (pw + spacing);
    }
    if (n > 0 && current_ > n - 1) SetCurrent(n - 1);
    // Between moves the offset rests on the current page.
    if (!dragging_ && !tween_.Active()) offset_ = float(current_) * Stride();
    SetOffset(offset_);
}

void PagedCarousel::SetOffset(float offset) {
    float max = MaxOffset();
    // Clamping alone would let NaN through, so a non-finite offset becomes 0.
    offset_ = std::isfinite(offset) ? std::clamp(offset, 0.f, max) : 0.f;
    if (Node* c = Content()) c->Rect().anchoredPosition.x = -offset_;
}

void PagedCarousel::SetCurrent(int page) {
    if (page == current_) return;
    // Stored before the signal, so a listener that asks CurrentPage gets the new page.
    current_ = page;
    onPageChanged.Emit(page);
}

void PagedCarousel::GoTo(int index, bool animated) {
    tween_.Kill(false);
    Layout();
    int n = int(pages_.size());
    if (n == 0) {
        Log::Warn("PagedCarousel", GetNode().Path(), ": no pages to go to");
        return;
    }
    if (index < 0 || index >= n) {
        Log::Warn("PagedCarousel", GetNode().Path(), ": page ", index, " outside 0..", n - 1, "; clamped");
        index = std::clamp(index, 0, n - 1);
    }
    SetCurrent(index);
    float target = float(index) * Stride();
    if (!animated || !(snapDuration > 0) || std::fabs(target - offset_) < 1e-3f) {
        SetOffset(target);
        return;
    }
    // The callbacks hold a raw this, so they test the token before touching the carousel and leave
    // it alone once it is gone.
    LifetimeToken alive = Token();
    tween_ = FloatTo(
        &GetNode(), [this, alive] { return alive.expired() ? 0.f : offset_; },
        [this, alive](float v) {
            if (!alive.expired()) SetOffset(v);
        },
        target, snapDuration, snapEase);
}

void PagedCarousel::Next(bool animated) {
    if (current_ + 1 < PageCount()) GoTo(current_ + 1, animated);
}

void PagedCarousel::Previous(bool animated) {
    if (current_ > 0) GoTo(current_ - 1, animated);
}

float PagedCarousel::NormalizedPosition() {
    Collect();
    float max = MaxOffset();
    return max > 0 ? std::clamp(offset_ / max, 0.f, 1.f) : 0.f;
}

bool PagedCarousel::WantsDrag() const { return scrollingEnabled && IsShown(); }

void PagedCarousel::BeginDrag(const PointerEvent& e) {
    if (!scrollingEnabled || !IsShown()) return;
    tween_.Kill(false);
    Layout();
    dragging_ = true;
    dragStartOffset_ = offset_;
    dragBegan.Emit();
    Drag(e);
}

void PagedCarousel::Drag(const PointerEvent& e) {
    if (!dragging_ || !IsShown()) return;
    // Measured from the press, not summed per event, so clamping at an end loses nothing. At scale
    // 0.5, a finger 100 pixels left of the press adds 200 to the starting offset.
    float moved = SafeDiv(e.position.x - e.pressPosition.x, GetNode().WorldScale().x);
    SetOffset(dragStartOffset_ - moved);
}

void PagedCarousel::EndDrag(const PointerEvent& e) {
    if (!dragging_) return;
    Drag(e);
    dragging_ = false;
    dragEnded.Emit();
    float stride = Stride();
    // With a stride of 320, an offset of 500 is 1.56 pages and rounds to page 2.
    int nearest = stride > 0 ? int(std::lround(offset_ / stride)) : 0;
    if (!pages_.empty()) GoTo(std::clamp(nearest, 0, int(pages_.size()) - 1), true);
}

void PagedCarousel::Start() { Layout(); }

void PagedCarousel::LateUpdate() {
    Collect();
    if (pages_.size() != laidCount_ || std::fabs(PageWidth() - laidWidth_) > 1e-3f) Layout();
}

void PagedCarousel::Hidden() {
    if (tween_.Active()) tween_.Kill(true);
    if (dragging_) {
        // Cleared before the signal, so listeners already see the drag as over.
        dragging_ = false;
        dragEnded.Emit();
        SetOffset(float(current_) * Stride());
    }
}

}  // namespace vestara
