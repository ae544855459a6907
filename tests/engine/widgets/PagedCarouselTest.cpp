/*
 * Moves a carousel by page calls and by finger drags, then compares the current page with where
 * the pages are on screen. The current page changes at once, while an animated move brings the
 * pages into place over snapDuration; tests that check final positions therefore run the clock a
 * little past it. The fixture records onPageChanged, which must report real changes only.
 */
#include "engine/PagedCarousel.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/widgets/WidgetScreen.h"

namespace vestara {
namespace {

using testing::WidgetScreen;

// A 600 x 800 carousel in the middle of the canvas (left edge at 75) with four pictured pages.
struct CarouselScreen : WidgetScreen {
    Node* node;
    Node* content;
    PagedCarousel* car;
    std::vector<int> changes;
    ScopedConnection conn;
    explicit CarouselScreen(int pages = 4) {
        node = Panel(canvas, "carousel", {600, 800});
        content = node->CreateChild("content");
        // Zero width, stretched over the full height and fixed to the left edge, so page 0 starts
        // at the carousel's own left edge.
        content->Rect() = {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}};
        for (int i = 0; i < pages; ++i) {
            // The width of 100 is deliberately not the viewport's: the tests expect 600, which the
            // carousel has to set itself.
            Node* p = Panel(content, "page" + std::to_string(i), {100, 0});
            p->Rect().anchorMin.y = 0;
            p->Rect().anchorMax.y = 1;
        }
        car = node->Add<PagedCarousel>();
        conn = car->onPageChanged.Connect([this](int p) { changes.push_back(p); });
        Tick();
    }
    float PageX(int i) const { return content->Child(size_t(i))->ScreenRect().x; }
};

TEST(PagedCarousel, LaysPagesSideBySideAndGoesToAPage) {
    CarouselScreen s;
    EXPECT_EQ(s.car->PageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s.PageX(i), 75 + 600 * i);
        EXPECT_FLOAT_EQ(s.content->Child(size_t(i))->ScreenRect().w, 600);
    }
    s.car->GoTo(2, false);
    EXPECT_EQ(s.car->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(s.PageX(2), 75);
    // The position runs from 0 on the first page to 1 on the last, so page 2 of 0 to 3 reads 2/3.
    EXPECT_NEAR(s.car->NormalizedPosition(), 2.f / 3.f, 1e-5);

    s.car->GoTo(1);  // animated: the page counts at once, the pages arrive after the snap time
    EXPECT_EQ(s.car->CurrentPage(), 1);
    EXPECT_TRUE(s.car->Settling());
    s.rt.RunFor(s.car->snapDuration + 0.02);
    EXPECT_FALSE(s.car->Settling());
    EXPECT_FLOAT_EQ(s.PageX(1), 75);
    EXPECT_EQ(s.changes, (std::vector<int>{2, 1}));
}

TEST(PagedCarousel, NextAndPreviousStopAtTheEndsAndBadPagesAreClamped) {
    CarouselScreen s;
    s.car->Previous();
    EXPECT_EQ(s.car->CurrentPage(), 0);
    // Five steps from page 0 with only three pages ahead: the last two must neither move nor
    // signal, which is why changes ends at {1, 2, 3}.
    for (int i = 0; i < 5; ++i) s.car->Next(false);
    EXPECT_EQ(s.car->CurrentPage(), 3);
    EXPECT_FLOAT_EQ(s.car->NormalizedPosition(), 1);
    EXPECT_EQ(s.changes, (std::vector<int>{1, 2, 3}));
    s.car->GoTo(-4, false);
    EXPECT_EQ(s.car->CurrentPage(), 0);
    s.car->GoTo(99, false);
    EXPECT_EQ(s.car->CurrentPage(), 3);

    // With no pages there is no valid index to clamp to; the page and the position both have to
    // stay 0, with no division by a page count of zero.
    CarouselScreen none(0);
    none.car->GoTo(1);
    none.car->Next();
    EXPECT_EQ(none.car->CurrentPage(), 0);
    EXPECT_EQ(none.car->NormalizedPosition(), 0);
}

TEST(PagedCarousel, ReleaseSnapsToTheNearestPage) {
    struct Case {
        int startPage;
        float dx;  // finger movement, + right
        int expected;
    };
    // The expected page is the start page minus dx / 600, rounded and then clamped. From page 3,
    // 400 px to the right gives 3 - 0.67 = 2.33, so page 2.
    const Case cases[] = {
        {0, -250, 0},   // under half a page: back
        {0, -350, 1},   // over half: next
        {0, -1000, 2},  // 1.67 pages
        {0, 200, 0},    // nothing before the first
        {3, 400, 2},
        {3, -300, 3},   // nothing after the last
    };
    for (const Case& c : cases) {
        CarouselScreen s;
        s.car->GoTo(c.startPage, false);
        // Drops the signal from the GoTo that set the start page, so that only the drag's own
        // change is counted.
        s.changes.clear();
        int ended = 0;
        auto e = s.car->dragEnded.Connect([&] { ++ended; });
        // The press has to land on the carousel, which spans 75 to 675; the finger may leave it
        // afterwards.
        float from = c.dx < 0 ? 650 : 100;
        s.Drag({from, 667}, {from + c.dx, 667});
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(s.car->CurrentPage(), c.expected) << c.startPage << " " << c.dx;
        s.rt.RunFor(s.car->snapDuration + 0.02);
        EXPECT_FLOAT_EQ(s.PageX(c.expected), 75) << c.startPage << " " << c.dx;
        EXPECT_EQ(s.changes.size(), c.expected == c.startPage ? 0u : 1u);
    }
}

TEST(PagedCarousel, PagesAddedLaterAreLaidOut) {
    CarouselScreen s(2);
    s.car->GoTo(1, false);
    Node* extra = s.Panel(s.content, "page2", {10, 10});
    // The new page is counted and given its width and place during the tick, not when it is
    // created.
    s.Tick();
    EXPECT_EQ(s.car->PageCount(), 3);
    EXPECT_FLOAT_EQ(extra->ScreenRect().x, 75 + 600);  // one page to the right of the current one
    EXPECT_FLOAT_EQ(extra->ScreenRect().w, 600);
}

}  // namespace
}  // namespace vestara
