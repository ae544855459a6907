// Recycling list layout: cells are placed in "lead space" (distance from the start edge along the
// scroll axis) and mirrored on screen when reversed.
#include "engine/RecyclingList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/core/Log.h"

namespace vestara {

namespace {

// Slack for float rounding: in lines or columns where a quotient is rounded to a whole number, in
// list units where LateUpdate compares view sizes.
constexpr float kEps = 1e-3f;

// A list scaled to zero gets 0 here instead of infinity or NaN, which would spread into the view
// size and the offsets.
float SafeDiv(float a, float b) { return std::fabs(b) > 1e-6f ? a / b : 0.f; }

}  // namespace

Node* RecyclingList::CellTemplate() {
    if (Node* t = template_.Get()) return t;
    if (Node* t = GetNode().Find("template")) {
        SetCellTemplate(t);
        return t;
    }
    return nullptr;
}

void RecyclingList::SetCellTemplate(Node* cellTemplate) {
    template_.Set(cellTemplate);
    if (cellTemplate) cellTemplate->SetActive(false);
}

// In a grid, columns wins when both fields are set; rows decides only while columns is 0 or less.
bool RecyclingList::ScrollsVertically() const {
    if (layout == ListLayout::Vertical) return true;
    if (layout == ListLayout::Horizontal) return false;
    return columns > 0 || rows <= 0;
}

int RecyclingList::PerLine() const {
    if (layout != ListLayout::Grid) return 1;
    if (columns > 0) return columns;
    if (rows > 0) return rows;
    // As many columns as fit across.
    float width = ViewSize().x - padding.left - padding.right;
    float stride = cellSize.x + spacing.x;
    // n columns need only n - 1 gaps, so one spacing is added before dividing: width 320, cells of
    // 100 and spacing 10 give 330 / 110 = 3. The slack keeps a quotient of 2.9999 from dropping to
    // 2.
    int fit = stride > 0 ? int(std::floor((width + spacing.x) / stride + kEps)) : 1;
    return std::max(1, fit);
}

// The screen rectangle is divided by the world scale, so cell sizes, padding and offsets can be
// compared with it whatever the scale of the list.
Vec2 RecyclingList::ViewSize() const {
    Rect r = GetNode().ScreenRect();
    Vec3 s = GetNode().WorldScale();
    return {SafeDiv(r.w, s.x), SafeDiv(r.h, s.y)};
}

float RecyclingList::ViewLength() const { return Along(ViewSize()); }

float RecyclingList::PadStart() const {
    if (ScrollsVertically()) return reverse ? padding.bottom : padding.top;
    return reverse ? padding.right : padding.left;
}

float RecyclingList::PadEnd() const {
    if (ScrollsVertically()) return reverse ? padding.top : padding.bottom;
    return reverse ? padding.left : padding.right;
}

float RecyclingList::ContentLength() const {
    int per = PerLine();
    // Rounds up so a partly filled line counts: 10 cells at 3 per line give 12 / 3 = 4 lines.
    int lines = count_ > 0 ? (count_ + per - 1) / per : 0;
    float along = Along(cellSize);
    return PadStart() + PadEnd() + lines * along + std::max(0, lines - 1) * Along(spacing);
}

float RecyclingList::MaxScrollOffset() const { return std::max(0.f, ContentLength() - ViewLength()); }

float RecyclingList::NormalizedPosition() const {
    float max = MaxScrollOffset();
    // Content that fits the view has a maximum of 0, which must not be divided by.
    return max > 0 ? std::clamp(offset_ / max, 0.f, 1.f) : 0.f;
}

void RecyclingList::SetNormalizedPosition(float normalized) {
    if (!std::isfinite(normalized)) normalized = 0;
    SetScrollOffset(std::clamp(normalized, 0.f, 1.f) * MaxScrollOffset());
}

void RecyclingList::SetScrollOffset(float offset) {
    if (!std::isfinite(offset)) {
        Log::Warn("RecyclingList", GetNode().Path(), ": scroll offset is not a number; kept");
        return;
    }
    float clamped = std::clamp(offset, 0.f, MaxScrollOffset());
    // Layout runs even when the offset stays the same, but listeners hear only of real movement,
    // and after the cells have been placed unless a binding made the call.
    bool changed = std::fabs(clamped - offset_) > 1e-4f;
    offset_ = clamped;
    Layout();
    if (changed) onScrolled.Emit(offset_);
}

void RecyclingList::SetCount(int count) {
    if (count < 0) {
        Log::Warn("RecyclingList", GetNode().Path(), ": negative count ", count, "; using 0");
        count = 0;
    }
    count_ = count;
    // The data behind an index may have changed too, so cells that stay in view have to be bound
    // again by the layout below.
    MarkAllStale();
    // Shorter data may leave the view past the end.
    float clamped = std::clamp(offset_, 0.f, MaxScrollOffset());
    bool changed = std::fabs(clamped - offset_) > 1e-4f;
    offset_ = clamped;
    Layout();
    if (changed) onScrolled.Emit(offset_);
}

void RecyclingList::Refresh(int index) {
    for (auto& c : pool_) {
        Node* n = c.node.Get();
        if (n && c.index == index && bindCell) bindCell(index, *n);
    }
}

void RecyclingList::RefreshAll() {
    MarkAllStale();
    Layout();
}

void RecyclingList::Relayout() {
    MarkAllStale();
    // The offset is pulled back into range before Layout uses it, as the new sizes may have
    // shortened the content. Unlike SetCount, this does not emit onScrolled.
    offset_ = std::clamp(offset_, 0.f, MaxScrollOffset());
    Layout();
}

void RecyclingList::MarkAllStale() {
    for (auto& c : pool_)
        if (c.index >= 0) c.stale = true;
}

Node* RecyclingList::CellFor(int index) const {
    if (index < 0) return nullptr;
    for (auto& c : pool_)
        if (c.index == index) return c.node.Get();
    return nullptr;
}

float RecyclingList::OffsetFor(int index, float viewportAnchor) const {
    if (count_ <= 0) return 0;
    index = std::clamp(index, 0, count_ - 1);
    if (!std::isfinite(viewportAnchor)) viewportAnchor = 0;
    float anchor = std::clamp(viewportAnchor, 0.f, 1.f);
    // The anchor is in screen terms; lead space runs from the bottom / right when reversed.
    float leadAnchor = reverse ? 1.f - anchor : anchor;
    float along = Along(cellSize);
    float lead = PadStart() + float(index / PerLine()) * (along + Along(spacing));
    // The anchor spreads the room left beside the cell. With a view of 500, a cell of 100 and
    // anchor 0.5, the cell starts 200 into the view, so a line at lead 1000 wants offset 800. The
    // division by PerLine drops the remainder, so cells of one line share a target.
    float target = lead - leadAnchor * (ViewLength() - along);
    return std::clamp(target, 0.f, MaxScrollOffset());
}

TweenHandle RecyclingList::ScrollToIndex(int index, float seconds, float viewportAnchor, Ease ease) {
    // Killed before the jump as well as before a new tween, otherwise the old one would go on
    // writing the offset.
    scrollTween_.Kill(false);
    if (index < 0 || index >= count_) {
        Log::Warn("RecyclingList", GetNode().Path(), ": scroll to index ", index, " outside 0..", count_ - 1,
                  "; clamped");
    }
    float target = OffsetFor(index, viewportAnchor);
    // Written as a negation so that a NaN duration also jumps.
    if (!(seconds > 0)) {
        SetScrollOffset(target);
        return {};
    }
    // Both callbacks capture this, so they check the token before touching a list that may have
    // been destroyed while the tween runs.
    LifetimeToken alive = Token();
    scrollTween_ = FloatTo(
        &GetNode(), [this, alive] { return alive.expired() ? 0.f : offset_; },
        [this, alive](float v) {
            if (!alive.expired()) SetScrollOffset(v);
        },
        target, seconds, ease);
    return scrollTween_;
}

void RecyclingList::CentreOn(int index) { ScrollToIndex(index, 0, 0.5f); }

Node* RecyclingList::NewCell() {
    Node& self = GetNode();
    Node* cell = nullptr;
    if (makeCell) {
        cell = makeCell(self);
        if (!cell) {
            Log::Error("RecyclingList", self.Path(), ": the cell factory made no cell");
            return nullptr;
        }
        // PlaceCell positions cells from the list's own corner, so a cell the factory put
        // elsewhere is moved under the list.
        if (cell->Parent() != &self) cell->SetParent(&self);
    } else {
        // A template without a factory earns one warning; a list with neither makes empty cells
        // quietly.
        if (!warnedNoFactory_ && CellTemplate()) {
            Log::Warn("RecyclingList", self.Path(), ": no cell factory; cells are empty nodes");
            warnedNoFactory_ = true;
        }
        cell = self.CreateChild("cell");
    }
    cell->Rect();
    // The cell joins the pool as a spare at the end, where Layout picks it up and gives it an
    // index.
    pool_.push_back({NodeRef(cell), -1, false});
    return cell;
}

void RecyclingList::PlaceCell(Node& cell, int index) const {
    int per = PerLine();
    int line = index / per, across = index % per;
    bool vertical = ScrollsVertically();
    float lead = PadStart() + float(line) * (Along(cellSize) + Along(spacing)) - offset_;
    float view = ViewLength();
    UIRect& r = cell.Rect();
    r.anchorMin = r.anchorMax = {0, 1};  // the list's top-left corner
    r.pivot = {0, 1};
    r.sizeDelta = cellSize;
    float x, yDown;
    if (vertical) {
        x = padding.left + float(across) * (cellSize.x + spacing.x);
        // Mirrored from the far edge: in a view of 500, a cell of 100 at lead 0 gets yDown 400, so
        // its bottom touches the view's bottom. Only the scroll axis is mirrored; the order across
        // a line stays the same.
        yDown = reverse ? view - lead - cellSize.y : lead;
    } else {
        yDown = padding.top + float(across) * (cellSize.y + spacing.y);
        x = reverse ? view - lead - cellSize.x : lead;
    }
    // Anchored y grows upwards, so a distance down from the top is negated.
    r.anchoredPosition = {x, -yDown};
}

// Works out the visible index range, frees cells outside it, hands cells to new indices, places
// them all and binds last. Binding comes last because bindCell may call back into the list, and by
// then the pool and positions are settled for this pass.
void RecyclingList::Layout() {
    if (inLayout_) {
        // A binding changed the list: lay out again once it returns.
        layoutAgain_ = true;
        return;
    }
    inLayout_ = true;
    int passes = 0;
    // Runs at most four passes, so a binding that changes the list every time cannot loop forever.
    do {
        layoutAgain_ = false;
        lastView_ = ViewSize();
        if (Node* t = CellTemplate(); t && t->ActiveSelf()) t->SetActive(false);
        // Drops entries whose node is gone, so their indices are given another cell below.
        pool_.erase(std::remove_if(pool_.begin(), pool_.end(), [](const Cell& c) { return !c.node.Get(); }),
                    pool_.end());

        // Lines overlapping the viewport (touching edges do not count).
        int per = PerLine();
        int lines = count_ > 0 ? (count_ + per - 1) / per : 0;
        float stride = Along(cellSize) + Along(spacing);
        int first = 0, last = -1;
        if (lines > 0 && stride > 0) {
            float start = offset_ - PadStart();
            int firstLine = int(std::floor((start - Along(cellSize)) / stride + kEps)) + 1;
            int lastLine = int(std::ceil((start + ViewLength()) / stride - kEps)) - 1;
            firstLine = std::max(firstLine, 0);
            lastLine = std::min(lastLine, lines - 1);
            if (firstLine <= lastLine) {
                first = firstLine * per;
                // The last line may be partly filled, so the range stops at the final data index.
                last = std::min(count_ - 1, (lastLine + 1) * per - 1);
            }
        }
        // Stored before any binding runs, so bindCell can already read the new VisibleRange.
        first_ = first;
        last_ = last;

        // Release cells that left, then give the newly shown indices a cell.
        for (auto& c : pool_) {
            // Freeing comes before handing out, so a cell scrolled off one end can serve the other
            // in the same pass and the pool need not grow.
            if (c.index >= 0 && (c.index < first || c.index > last)) {
                c.index = -1;
                c.stale = false;
                if (Node* n = c.node.Get()) {
                    n->SetActive(false);
                    n->SetName("cellSpare");
                }
            }
        }
        std::vector<int> toBind;
        for (int i = first; i <= last; ++i) {
            // An index that already has a cell keeps it, and is bound again only when marked
            // stale; plain scrolling just moves it.
            auto live = std::find_if(pool_.begin(), pool_.end(), [i](const Cell& c) { return c.index == i; });
            if (live != pool_.end()) {
                if (live->stale) toBind.push_back(i);
                live->stale = false;
                continue;
            }
            auto spare = std::find_if(pool_.begin(), pool_.end(), [](const Cell& c) { return c.index < 0; });
            if (spare == pool_.end()) {
                // When the factory fails, the remaining indices get no cell in this pass; those
                // already handed out are still placed and bound.
                if (!NewCell()) break;
                // NewCell appends to the vector, which may reallocate, so the iterator is taken
                // afresh.
                spare = pool_.end() - 1;
            }
            spare->index = i;
            spare->stale = false;
            if (Node* n = spare->node.Get()) n->SetName("cell" + std::to_string(i));
            toBind.push_back(i);
        }
        for (auto& c : pool_) {
            Node* n = c.node.Get();
            if (c.index < 0 || !n) continue;
            PlaceCell(*n, c.index);
            if (!n->ActiveSelf()) n->SetActive(true);
        }
        for (int i : toBind) {
            // Looked up again for each index, since an earlier binding may have destroyed the
            // node.
            Node* n = CellFor(i);
            if (n && bindCell) bindCell(i, *n);
        }
    } while (layoutAgain_ && ++passes < 4);
    inLayout_ = false;
}

bool RecyclingList::WantsDrag() const { return scrollingEnabled && IsShown(); }

void RecyclingList::BeginDrag(const PointerEvent& e) {
    if (!scrollingEnabled || !IsShown()) return;
    scrollTween_.Kill(false);
    dragging_ = true;
    // Drag measures the whole movement from the press position, so it needs the offset from the
    // start of the drag, not the latest one; rounding and clamping then do not add up.
    dragStartOffset_ = offset_;
    dragBegan.Emit();
    Drag(e);
}

void RecyclingList::Drag(const PointerEvent& e) {
    if (!dragging_ || !IsShown()) return;
    Vec3 s = GetNode().WorldScale();
    bool vertical = ScrollsVertically();
    // Pointer movement is turned into list units: -60 at scale 2 is -30, taking a start offset of
    // 100 to 130, or to 70 when reversed.
    float moved = vertical ? SafeDiv(e.position.y - e.pressPosition.y, s.y)
                           : SafeDiv(e.position.x - e.pressPosition.x, s.x);
    // Content follows the finger; reversed lists count from the other edge.
    SetScrollOffset(reverse ? dragStartOffset_ + moved : dragStartOffset_ - moved);
}

void RecyclingList::EndDrag(const PointerEvent& e) {
    if (!dragging_) return;
    // The final position is applied while dragging_ is still set, as Drag ignores calls without
    // it.
    Drag(e);
    dragging_ = false;
    dragEnded.Emit();
}

void RecyclingList::Start() { Layout(); }

// Lays out again when the view's size differs from the one the last layout used. Cells are not
// marked stale, so those that stay are only moved.
void RecyclingList::LateUpdate() {
    Vec2 view = ViewSize();
    if (std::fabs(view.x - lastView_.x) > kEps || std::fabs(view.y - lastView_.y) > kEps) {
        offset_ = std::clamp(offset_, 0.f, MaxScrollOffset());
        Layout();
    }
}

// A list hidden during a drag ends it here, so every dragBegan gets its dragEnded; a later EndDrag
// finds the flag cleared and does nothing.
void RecyclingList::Hidden() {
    scrollTween_.Kill(false);
    if (dragging_) {
        dragging_ = false;
        dragEnded.Emit();
    }
}

}  // namespace vestara
