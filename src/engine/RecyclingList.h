// A long scrolling list that makes only the cells in view: a vertical or horizontal strip or a
// grid of fixed-size cells, with spacing and padding. The node carrying it is the viewport (its
// own rectangle, read each frame, expected fixed). Cells are made by the owner's `makeCell`
// factory (typically cloning the hidden template child) into a pool, and `bindCell(index, cell)`
// fills a cell whenever it starts showing a data index; cells leaving the view are reused.
//
// Live cells are direct children of the list node named "cell<index>" by data index (so the
// driver and tests find "List/cell12"); spare pooled cells are inactive and named "cellSpare".
//
// Layout runs at once on every change (count, scroll, drag), so binding is deterministic. With
// `reverse` the list starts at the far edge: index 0 sits at the bottom (vertical) or the right
// (horizontal) and the list grows up or left; ScrollOffset is then measured from that edge.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/NodeRef.h"
#include "engine/PointerHandler.h"
#include "engine/Tweens.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"

namespace vestara {

enum class ListLayout { Vertical, Horizontal, Grid };

struct ListPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class RecyclingList : public Component, public PointerHandler {
public:
    ListLayout layout = ListLayout::Vertical;
    // Grid: fixed columns (scrolls vertically) or, when columns is 0, fixed rows (scrolls
    // horizontally); with neither, as many columns as fit the viewport's width.
    int columns = 0;
    int rows = 0;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    ListPadding padding;
    bool reverse = false;
    bool scrollingEnabled = true;

    // Makes one new cell under parent (the list node) and returns it. Without it, plain UI nodes.
    std::function<Node*(Node& parent)> makeCell;
    // Fills a cell for a data index; called each time a cell starts showing an index, and again
    // on Refresh / RefreshAll / SetCount.
    std::function<void(int index, Node& cell)> bindCell;

    Signal<> dragBegan;
    Signal<> dragEnded;
    Signal<float> onScrolled;  // the new ScrollOffset

    // The hidden template child (default: a child named "template"); it is kept inactive.
    Node* CellTemplate();
    void SetCellTemplate(Node* cellTemplate);

    void SetCount(int count);
    int Count() const { return count_; }
    // Binds the cell showing index again (nothing when it is out of view).
    void Refresh(int index);
    // Binds every live cell again.
    void RefreshAll();
    // Re-reads the layout fields (layout, cell size, spacing, padding, reverse) and rebinds.
    void Relayout();

    // First and last data index with a live cell, inclusive; {0, -1} when none.
    std::pair<int, int> VisibleRange() const { return {first_, last_}; }
    // The live cell showing index, or null.
    Node* CellFor(int index) const;
    // Cells made so far (live and spare).
    size_t PoolSize() const { return pool_.size(); }

    // Scrolled distance along the scroll axis in the list's units, from the start edge (top or
    // left; bottom or right with reverse), 0..MaxScrollOffset.
    float ScrollOffset() const { return offset_; }
    float MaxScrollOffset() const;
    void SetScrollOffset(float offset);
    // 0..1 along the scroll axis from the start edge.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float normalized);
    bool ScrollsVertically() const;
    int PerLine() const;          // cells per row (vertical scrolling) or per column
    float ContentLength() const;  // along the scroll axis, padding included

    // Scrolls so the cell for index sits at viewportAnchor of the viewport: 0 = top / left edge,
    // 0.5 = centred, 1 = bottom / right edge (screen terms, reverse or not); clamped to the ends.
    // seconds 0 jumps; otherwise a tween (killed by a new scroll or a drag).
    TweenHandle ScrollToIndex(int index, float seconds, float viewportAnchor = 0.f, Ease ease = Ease::OutQuad);
    // Jumps so the cell for index is centred (clamped to the ends).
    void CentreOn(int index);
    // The offset that puts index at viewportAnchor, clamped to the ends.
    float OffsetFor(int index, float viewportAnchor) const;
    bool Dragging() const { return dragging_; }

    bool WantsDrag() const override;
    void BeginDrag(const PointerEvent& e) override;
    void Drag(const PointerEvent& e) override;
    void EndDrag(const PointerEvent& e) override;

    void Start() override;
    void LateUpdate() override;
    void Hidden() override;

private:
    struct Cell {
        NodeRef node;
        int index = -1;  // -1: spare
        bool stale = false;
    };
    Vec2 ViewSize() const;  // the viewport in the list's own units
    float ViewLength() const;
    float Along(Vec2 v) const { return ScrollsVertically() ? v.y : v.x; }
    float PadStart() const;
    float PadEnd() const;
    void Layout();
    void PlaceCell(Node& cell, int index) const;
    Node* NewCell();
    void MarkAllStale();

    std::vector<Cell> pool_;
    NodeRef template_;
    int count_ = 0;
    float offset_ = 0;
    int first_ = 0, last_ = -1;
    bool inLayout_ = false, layoutAgain_ = false;
    bool warnedNoFactory_ = false;
    Vec2 lastView_{-1, -1};
    bool dragging_ = false;
    float dragStartOffset_ = 0;
    TweenHandle scrollTween_;
};

}  // namespace vestara
