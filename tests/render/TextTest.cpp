// Text: glyphs appear inside the node's rectangle in the text's colour, aligned and wrapped.
#include "front/Fonts.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

// Where the bright pixels of a frame are.
struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink InkIn(const Image& frame, Rect area, int threshold = 100) {
    Ink ink;
    for (int y = std::max(0, int(area.y)); y < std::min(frame.height, int(area.y + area.h)); ++y)
        for (int x = std::max(0, int(area.x)); x < std::min(frame.width, int(area.x + area.w)); ++x) {
            Rgb p = PixelAt(frame, x, y);
            if (p.r + p.g + p.b < threshold) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

const Rect kWhole{0, 0, 750, 1334};

class TextTest : public RenderTest {
protected:
    UIText* Text(const std::string& s, Rect r, float size = 48, TextAlign align = TextAlign::Centre) {
        auto* t = UiNode("text", r)->Add<UIText>();
        t->SetText(s);
        t->fontSize = size;
        t->align = align;
        t->color = {1, 1, 1, 1};
        return t;
    }
};

TEST_F(TextTest, TextAppearsInsideItsRectangleAndNowhereElse) {
    const Rect r{100, 300, 500, 120};
    Text("Hello Vestara", r);
    Image frame = Frame();
    Ink inside = InkIn(frame, r);
    EXPECT_GT(inside.count, 500);
    EXPECT_EQ(InkIn(frame, kWhole).count, inside.count);
    // Centred both ways.
    EXPECT_NEAR((inside.minX + inside.maxX) / 2.0, r.x + r.w / 2, 12);
    EXPECT_NEAR((inside.minY + inside.maxY) / 2.0, r.y + r.h / 2, 14);
}

TEST_F(TextTest, TextTakesItsColour) {
    auto* t = Text("MMMM", {100, 300, 500, 120}, 80);
    t->color = {1, 0, 0, 1};
    Image frame = Frame();
    Ink ink = InkIn(frame, kWhole);
    ASSERT_GT(ink.count, 0);
    // A pixel in the thick of a stroke is pure red.
    int red = 0, other = 0;
    for (int y = ink.minY; y <= ink.maxY; ++y)
        for (int x = ink.minX; x <= ink.maxX; ++x) {
            Rgb p = PixelAt(frame, x, y);
            if (p.r > 240 && p.g < 10 && p.b < 10) ++red;
            if (p.g > 40 || p.b > 40) ++other;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
}

TEST_F(TextTest, AlignmentPlacesTheLineInTheRectangle) {
    const Rect r{50, 300, 650, 100};
    struct Case {
        TextAlign align;
        float expectedCentre;  // of the ink, roughly
    };
    auto* t = Text("left", r, 48, TextAlign::Left);
    Ink left = InkIn(Frame(), kWhole);
    t->align = TextAlign::Right;
    Ink right = InkIn(Frame(), kWhole);
    t->align = TextAlign::Centre;
    Ink centre = InkIn(Frame(), kWhole);
    EXPECT_NEAR(left.minX, r.x, 8);
    EXPECT_NEAR(right.maxX, r.x + r.w, 8);
    EXPECT_NEAR((centre.minX + centre.maxX) / 2.0, r.x + r.w / 2, 8);
}

TEST_F(TextTest, WrappingBreaksLinesInsideTheWidth) {
    const Rect r{200, 300, 300, 400};
    auto* t = Text("one two three four five six seven", r, 40);
    Ink wrapped = InkIn(Frame(), kWhole);
    EXPECT_GE(wrapped.minX, r.x - 2);
    EXPECT_LE(wrapped.maxX, r.x + r.w + 2);
    EXPECT_GT(wrapped.maxY - wrapped.minY, 3 * 40);  // several lines

    t->wrap = false;  // one line, wider than the rectangle
    Ink line = InkIn(Frame(), kWhole);
    EXPECT_LT(line.maxY - line.minY, 60);
    EXPECT_GT(line.maxX - line.minX, r.w);
}

TEST_F(TextTest, ExplicitLineBreaksStartNewLines) {
    Text("A\nB\nC", {300, 300, 150, 400}, 40);
    Ink ink = InkIn(Frame(), kWhole);
    EXPECT_GT(ink.maxY - ink.minY, 2 * 40);
}

TEST_F(TextTest, ScaledNodeScalesItsText) {
    auto* t = Text("WWWW", {175, 600, 400, 134}, 60);
    Ink full = InkIn(Frame(), kWhole);
    t->GetNode().localScale = {0.5f, 0.5f, 1};
    Ink half = InkIn(Frame(), kWhole);
    EXPECT_NEAR(half.maxX - half.minX, (full.maxX - full.minX) / 2.0, 6);
}

TEST(FontsTest, CharactersTheUiFontLacksComeFromTheFallback) {
    Fonts fonts;
    ASSERT_TRUE(fonts.Open());
    // Neither face has a private-use character, so both draw the same missing-glyph box; the UI
    // font lacks the star, so it must come from the fallback and look different from that box.
    Image box = fonts.Render("\uE000", 48, false, 0, TextAlign::Left);
    Image star = fonts.Render("\u2605", 48, false, 0, TextAlign::Left);
    ASSERT_TRUE(star.Valid());
    ASSERT_TRUE(box.Valid());
    EXPECT_TRUE(star.width != box.width || star.rgba != box.rgba);
    int starInk = 0;
    for (size_t i = 3; i < star.rgba.size(); i += 4) starInk += star.rgba[i] > 128;
    EXPECT_GT(starInk, 200);
}

TEST(FontsTest, BadUtf8AndEmptyTextAreSafe) {
    Fonts fonts;
    ASSERT_TRUE(fonts.Open());
    EXPECT_TRUE(fonts.Render("", 32, false, 0, TextAlign::Left).Empty());
    EXPECT_TRUE(fonts.Render("ok \xff\xfe\xc3", 32, false, 100, TextAlign::Centre).Valid());
    EXPECT_TRUE(fonts.Render("x", 0, false, 0, TextAlign::Left).Empty());
    // A word longer than the width is broken rather than overflowing.
    Image long_ = fonts.Render("abcdefghijklmnopqrstuvwxyz", 32, false, 120, TextAlign::Left);
    EXPECT_LE(long_.width, 120);
}

}  // namespace
}  // namespace vestara::testing
