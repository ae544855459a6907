/*
 * Shows a long list through a small set of cells that are reused as the list scrolls. The list
 * asks makeCell for a new cell and bindCell to fill it for an index; the fixture supplies both,
 * counting the cells made and recording the indices bound. Live cells are found by the name "cell"
 * plus their index, and their label shows which index was really bound. The tests set the layout,
 * the count and then the offset, and compare the visible range, the cell rectangles and the bind
 * record.
 */
#include "engine/RecyclingList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/UIText.h"
#include "engine/widgets/WidgetScreen.h"

namespace vestara {
namespace {

using testing::WidgetScreen;

// A list viewport named "List" in the middle of the canvas, with a hidden template; cells are
// made by the factory (a picture and a label) and bound with their index as text.
struct ListScreen : WidgetScreen {
    Node* node;
    RecyclingList* list;
    std::vector<int> binds;
    int made = 0;
    Rect view;

    explicit ListScreen(Vec2 size = {400, 1000}, Vec2 cell = {400, 100}) {
        node = Panel(canvas, "List", size);
        node->CreateChild("template")->Rect();
        list = node->Add<RecyclingList>();
        list->cellSize = cell;
        // Runs only when the list needs another cell, so made is the number of cells ever created.
        list->makeCell = [this](Node& parent) {
            ++made;
            Node* c = parent.CreateChild("clone");
            c->Add<UIImage>();
            c->CreateChild("label")->Add<UIText>();
            return c;
        };
        // Writes the index into the label, so a reused cell that was renamed but not bound again
        // would show its old number.
        list->bindCell = [this](int index, Node& cell) {
            binds.push_back(index);
            cell.Find("label")->Get<UIText>()->SetText(std::to_string(index));
        };
        view = node->ScreenRect();
        Tick();
    }
    // The index a live cell shows, read back from its label.
    std::string Label(int index) const {
        // A cell that is out of view is not found under its index and gives an empty string.
        Node* c = rt.FindPath("UI/List/cell" + std::to_string(index));
        return c ? c->Find("label")->Get<UIText>()->text : "";
    }
    // Only for an index in view, since the result of the search is used without a null check.
    Rect CellRect(int index) const { return rt.FindPath("UI/List/cell" + std::to_string(index))->ScreenRect(); }
};

TEST(RecyclingList, BindsTheIndicesOverlappingTheViewport) {
    struct Case {
        const char* name;
        ListLayout layout;
        int columns, rows;
        Vec2 view, cell, spacing;
        ListPadding padding;
        int count;
        float offset;
        std::pair<int, int> expected;
    };
    // A cell belongs to the range when it overlaps the window; touching its edge is not enough. At
    // offset 100 the window is 100 to 1100, so row 0 and row 11 are both out. In "spaced" row i
    // starts at 30 + 120 * i: row 8 at 990 is in, row 9 at 1110 is not. In "fit" the columns are
    // worked out as (400 + 10) / (90 + 10) = 4, and ten rows give 0 to 39.
    const Case cases[] = {
        {"rows", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 0}, {}, 100, 0, {0, 9}},
        {"half row", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 0}, {}, 100, 50, {0, 10}},
        {"edge", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 0}, {}, 100, 100, {1, 10}},
        {"short", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 0}, {}, 5, 0, {0, 4}},
        {"empty", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 0}, {}, 0, 0, {0, -1}},
        {"spaced", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 20}, {0, 0, 30, 0}, 100, 0, {0, 8}},
        {"end", ListLayout::Vertical, 0, 0, {400, 1000}, {400, 100}, {0, 0}, {}, 100, 1e6f, {90, 99}},
        {"columns", ListLayout::Grid, 4, 0, {400, 1000}, {100, 100}, {0, 0}, {}, 100, 150, {4, 47}},
        {"fit", ListLayout::Grid, 0, 0, {400, 1000}, {90, 100}, {10, 0}, {}, 100, 0, {0, 39}},
        {"strip", ListLayout::Horizontal, 0, 0, {400, 1000}, {100, 300}, {0, 0}, {}, 100, 250, {2, 6}},
        {"grid rows", ListLayout::Grid, 0, 2, {400, 1000}, {100, 500}, {0, 0}, {}, 9, 0, {0, 7}},
    };
    for (const Case& c : cases) {
        ListScreen s(c.view, c.cell);
        s.list->layout = c.layout;
        s.list->columns = c.columns;
        s.list->rows = c.rows;
        s.list->spacing = c.spacing;
        s.list->padding = c.padding;
        s.list->SetCount(c.count);
        // Has to follow SetCount, because the offset is clamped to the length of the content. The
        // "end" case asks for 1e6 and gets 100 * 100 - 1000 = 9000.
        s.list->SetScrollOffset(c.offset);
        EXPECT_EQ(s.list->VisibleRange(), c.expected) << c.name;
        auto [first, last] = c.expected;
        for (int i = first; i <= last; ++i) EXPECT_EQ(s.Label(i), std::to_string(i)) << c.name << " " << i;
        // The cell just past the range must not be live. For the empty list last is -1, so the
        // loop above does nothing and this checks that there is no cell 0.
        EXPECT_EQ(s.rt.FindPath("UI/List/cell" + std::to_string(last + 1)), nullptr) << c.name;
    }
}

TEST(RecyclingList, CellsSitInGridOrderAndReverseStartsAtTheFarEdge) {
    ListScreen s({400, 1000}, {100, 100});
    s.list->layout = ListLayout::Grid;
    s.list->columns = 4;
    s.list->spacing = {0, 10};
    s.list->padding = {5, 0, 20, 0};
    s.list->SetCount(30);
    EXPECT_EQ(s.CellRect(0), (Rect{s.view.x + 5, s.view.y + 20, 100, 100}));
    // With four columns index 6 is row 1, column 2: x is 5 + 2 * 100 = 205 and y is 20 + 1 * (100
    // + 10) = 130.
    EXPECT_EQ(s.CellRect(6), (Rect{s.view.x + 205, s.view.y + 130, 100, 100}));

    ListScreen v;
    v.list->reverse = true;
    v.list->SetCount(50);
    // Reversed, row 0 lies against the bottom edge, at 1000 - 100 = 900, and the indices grow
    // upwards.
    EXPECT_EQ(v.CellRect(0), (Rect{v.view.x, v.view.y + 900, 400, 100}));  // at the bottom
    EXPECT_EQ(v.CellRect(9), (Rect{v.view.x, v.view.y, 400, 100}));
    v.list->SetScrollOffset(100);  // one row further up the data
    EXPECT_EQ(v.list->VisibleRange(), (std::pair{1, 10}));
    EXPECT_EQ(v.CellRect(1).y, v.view.y + 900);

    ListScreen h({400, 1000}, {100, 1000});
    h.list->layout = ListLayout::Horizontal;
    h.list->reverse = true;
    h.list->SetCount(10);
    EXPECT_EQ(h.CellRect(0).x, h.view.x + 300);  // at the right
    // Each cell lies 100 px further left than the one before: 300 - 3 * 100 = 0.
    EXPECT_EQ(h.CellRect(3).x, h.view.x);
}

TEST(RecyclingList, ScrollingReusesCellsAndBindsEachIndexAsItArrives) {
    ListScreen s;
    s.list->SetCount(100);
    EXPECT_EQ(s.binds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::set<int> seen(s.binds.begin(), s.binds.end());
    // Steps of 37 are smaller than a row, so no row is skipped. The last offset is 243 * 37 =
    // 8991, whose window ends at 9991 and so includes row 99.
    for (float off = 0; off <= 9000; off += 37) {
        s.list->SetScrollOffset(off);
        auto [first, last] = s.list->VisibleRange();
        for (int i = first; i <= last; ++i) ASSERT_EQ(s.Label(i), std::to_string(i)) << off;
    }
    seen.insert(s.binds.begin(), s.binds.end());
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_LE(s.made, 11);  // ten rows in view, eleven when one is cut at each edge
    EXPECT_EQ(s.list->PoolSize(), size_t(s.made));
    // A row that stays in view while the list moves must not be bound again; one extra bind would
    // make this more than 100.
    EXPECT_EQ(s.binds.size(), 100u);  // each index bound once on the way down

    // A cell destroyed by someone else is replaced.
    s.list->SetScrollOffset(0);
    // The list is not told that its cell is gone, so RefreshAll has to notice the loss and provide
    // another one.
    s.rt.DestroyImmediate(s.list->CellFor(3));
    s.list->RefreshAll();
    EXPECT_EQ(s.Label(3), "3");
}

TEST(RecyclingList, RefreshRebindsOnlyLiveCells) {
    ListScreen s;
    s.list->SetCount(100);
    s.binds.clear();
    s.list->Refresh(4);
    // An index out of view has no cell to bind; it is bound when it scrolls in, so nothing is
    // recorded here.
    s.list->Refresh(50);  // out of view
    EXPECT_EQ(s.binds, (std::vector<int>{4}));
    s.binds.clear();
    s.list->RefreshAll();
    EXPECT_EQ(s.binds.size(), 10u);
    s.binds.clear();
    // Changing the count binds the remaining cells again even though their indices stay the same,
    // because the data behind them may have changed.
    s.list->SetCount(3);  // fewer items: the rest of the cells go spare
    EXPECT_EQ(s.binds, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.rt.FindPath("UI/List/cell3"), nullptr);
    // The fixture never switches the template off, so this state comes from the list.
    EXPECT_FALSE(s.node->Find("template")->ActiveSelf());
}

TEST(RecyclingList, ScrollToIndexLandsTheCellAtTheAnchor) {
    struct Case {
        int index;
        float anchor;
        float offset;
    };
    // The offset is index * 100 - anchor * (1000 - 100). Index 50 centred gives 5000 - 450 = 4550.
    // Index 2 centred gives 200 - 450 = -250, which is clamped to 0, and index 99 at the top gives
    // 9900, clamped to 9000.
    const Case cases[] = {
        {50, 0, 5000},    // at the top
        {50, 0.5f, 4550}, // centred
        {50, 1, 4100},    // at the bottom
        {99, 0, 9000},    // clamped to the end
        {2, 0.5f, 0},     // clamped to the start
    };
    for (const Case& c : cases) {
        ListScreen s;
        s.list->SetCount(100);
        TweenHandle h = s.list->ScrollToIndex(c.index, 0.5f, c.anchor);
        s.rt.RunFor(0.25);
        // Half way through the 0.5 s the scroll must still be running, except where the target is
        // the starting offset and there is nothing to travel.
        EXPECT_TRUE(h.Active() || c.offset == 0);
        s.rt.RunFor(0.3);
        EXPECT_FLOAT_EQ(s.list->ScrollOffset(), c.offset) << c.index << " " << c.anchor;
        auto [first, last] = s.list->VisibleRange();
        EXPECT_TRUE(first <= c.index && c.index <= last);
        // A clamped target cannot bring its cell to the anchor, so the cell's position is checked
        // only between the two ends.
        if (c.offset > 0 && c.offset < 9000) {
            EXPECT_FLOAT_EQ(s.CellRect(c.index).y, s.view.y + c.anchor * 900);
        }
    }

    ListScreen s;
    s.list->SetCount(100);
    s.list->CentreOn(20);
    // Row 20 starts at 2000, less the 450 px that centre it: 1550.
    EXPECT_FLOAT_EQ(s.list->ScrollOffset(), 1550);
    EXPECT_FLOAT_EQ(s.CellRect(20).y, s.view.y + 450);

    s.list->reverse = true;  // screen terms hold when reversed: anchor 0 is still the top
    s.list->Relayout();
    // A duration of 0 takes effect at once, so the position can be checked without running the
    // clock. Reversed, a cell's y is 900 - 100 * index + offset, so row 30 reaches the top at
    // offset 2100.
    s.list->ScrollToIndex(30, 0, 0);
    EXPECT_FLOAT_EQ(s.CellRect(30).y, s.view.y);
}

TEST(RecyclingList, DragScrollsWithTheFingerAndSignals) {
    ListScreen s;
    s.list->SetCount(100);
    int began = 0, ended = 0;
    std::vector<float> scrolled;
    auto b = s.list->dragBegan.Connect([&] { ++began; });
    auto e = s.list->dragEnded.Connect([&] { ++ended; });
    auto o = s.list->onScrolled.Connect([&](float v) { scrolled.push_back(v); });
    // The finger moves 300 px and the offset follows one to one, which puts rows 3 to 12 in view.
    s.Drag({375, 1000}, {375, 700});  // finger up: further down the data
    EXPECT_FLOAT_EQ(s.list->ScrollOffset(), 300);
    EXPECT_EQ(s.list->VisibleRange(), (std::pair{3, 12}));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
    ASSERT_FALSE(scrolled.empty());
    EXPECT_FLOAT_EQ(scrolled.back(), 300);

    s.Drag({375, 700}, {375, 1200});  // back past the start: stops at it
    EXPECT_FLOAT_EQ(s.list->ScrollOffset(), 0);

    // A drag cancels a running scroll.
    TweenHandle h = s.list->ScrollToIndex(80, 2);
    s.Drag({375, 900}, {375, 800});
    EXPECT_FALSE(h.Active());

    ListScreen r;
    r.list->reverse = true;
    r.list->SetCount(100);
    // Reversed, the sign of the drag turns over: 300 px down also gives +300, with row 12 now at
    // the top.
    r.Drag({375, 700}, {375, 1000});  // finger down: the rows above (higher indices) come in
    EXPECT_FLOAT_EQ(r.list->ScrollOffset(), 300);
    EXPECT_EQ(r.Label(12), "12");
}

}  // namespace
}  // namespace vestara
