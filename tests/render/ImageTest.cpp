// UI images: sprite-less images are solid rectangles; fill amounts cut horizontally, vertically
// and around the centre; the picture follows the node's rectangle.
#include "engine/ScrollView.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

// Places UI images at known design-pixel rectangles, draws a frame and probes points just inside
// and just outside the edges where the picture should stop. Black at a probe means nothing was
// drawn there, since the canvas is cleared to black. The helper builds a node with a tinted image,
// and tests then adjust its sprite, fill or aspect before drawing.
class ImageTest : public RenderTest {
protected:
    // Inside the fixture this name hides the Image type, which is why the tests hold their frames
    // in auto. The white default leaves a sprite's own colours untouched.
    UIImage* Image(Rect r, Color c = Color::White()) {
        auto* img = UiNode("img", r)->Add<UIImage>();
        img->color = c;
        return img;
    }
};

TEST_F(ImageTest, SpriteLessImageIsASolidRectangleOfItsColour) {
    Image({100, 200, 300, 100}, {0, 1, 0, 1});
    auto frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 105, 205), kGreen));
    EXPECT_TRUE(Near(PixelAt(frame, 395, 295), kGreen));
    EXPECT_TRUE(Near(PixelAt(frame, 95, 250), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 405, 250), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 250, 195), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 250, 305), kBlack));
}

TEST_F(ImageTest, SpriteIsStretchedToTheRectangle) {
    auto* img = Image({100, 100, 400, 200});
    // Top half red, bottom half blue.
    img->sprite = Picture(8, 8, [](float, float v) { return v < 0.5f ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}; });
    // Eight rows over 200 px make each 25 px high, with the colour seam at y 200. Probes 20 px
    // from it stay clear of any smoothing between the two middle rows.
    auto frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 110, 110), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 490, 180), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 110, 220), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 490, 290), kBlue));
}

// A case may leave filled empty; its points then stay at x 0 and the test skips them.
struct FillCase {
    const char* name;
    ImageFill method;
    float amount;
    Vec2 filled[2];  // points (design px) that must be coloured
    Vec2 empty[2];   // and that must not
};

// Half horizontally keeps x 200 to 300, and a quarter vertically keeps the lowest 50 px, y 550 to
// 600. A radial quarter is the top-right quadrant; three quarters leave just the top-left one
// empty.
TEST_F(ImageTest, FillAmountCutsTheImage) {
    // The image covers (200, 400)-(400, 600); centre (300, 500).
    const FillCase cases[] = {
        {"horizontal from the left", ImageFill::Horizontal, 0.5f, {{210, 500}, {290, 590}}, {{310, 500}, {390, 410}}},
        {"vertical from the bottom", ImageFill::Vertical, 0.25f, {{300, 590}, {210, 560}}, {{300, 540}, {300, 410}}},
        {"radial clockwise from the top", ImageFill::Radial, 0.25f, {{340, 440}, {390, 490}}, {{260, 440}, {340, 560}}},
        {"radial three quarters", ImageFill::Radial, 0.75f, {{260, 560}, {340, 560}}, {{260, 440}, {290, 410}}},
        {"nothing at zero", ImageFill::Horizontal, 0.f, {}, {{210, 500}, {300, 500}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* img = Image({200, 400, 200, 200}, {1, 0, 0, 1});
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        auto frame = Frame();
        for (Vec2 p : c.filled) {
            if (p.x > 0) {
                EXPECT_TRUE(Near(PixelAt(frame, int(p.x), int(p.y)), kRed)) << p.x << "," << p.y;
            }
        }
        for (Vec2 p : c.empty) EXPECT_TRUE(Near(PixelAt(frame, int(p.x), int(p.y)), kBlack)) << p.x << "," << p.y;
        // All cases share one rectangle, so an image left behind would colour points the next case
        // expects to be black.
        runtime.DestroyImmediate(&img->GetNode());
    }
}

TEST_F(ImageTest, PreserveAspectFitsThePictureInsideTheRectangle) {
    auto* img = Image({100, 100, 400, 200});
    img->sprite = Solid(100, 100, {0, 0, 1, 1});
    // The smaller of the two ratios, 400 / 100 and 200 / 100, sets the scale: 2 gives a square
    // from x 200 to 400.
    img->preserveAspect = true;
    auto frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 300, 200), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 150, 200), kBlack));  // beyond the centred 200 x 200 square
    EXPECT_TRUE(Near(PixelAt(frame, 450, 200), kBlack));
}

TEST_F(ImageTest, RotatedImageTurnsAboutItsPivot) {
    Node* node = UiNode("bar", {275, 657, 200, 20});
    node->Rect().pivot = {0.5f, 0.5f};
    // The position is that of the pivot, so moving the pivot to the middle needs the rectangle's
    // centre here to keep it in place. Y grows upwards in this space, hence the minus.
    node->Rect().anchoredPosition = {375, -667};
    node->localRotation = 90;
    node->Add<UIImage>()->color = {1, 1, 1, 1};
    auto frame = Frame();
    // After the turn the bar spans y 567 to 767 but is just 20 px wide.
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667 - 90), kWhite));
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 90, 667), kBlack));
}

TEST_F(ImageTest, ScrollViewportClipsWhatScrollsInsideIt) {
    Node* viewport = UiNode("viewport", {100, 300, 300, 200});
    viewport->Add<ScrollView>();
    Node* content = UiNode("content", {0, 0, 300, 1000}, viewport);
    // Two levels below the viewport, the cell spans x 0 to 600 and y 200 to 1200, beyond the
    // viewport on every side. Black around it can therefore come just from clipping, which has to
    // reach nested children too.
    Node* cell = UiNode("cell", {-100, -100, 600, 1000}, content);
    cell->Add<UIImage>()->color = {0, 1, 0, 1};
    UiNode("outside", {500, 300, 100, 100})->Add<UIImage>()->color = {1, 0, 0, 1};
    auto frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 105, 305), kGreen));
    EXPECT_TRUE(Near(PixelAt(frame, 395, 495), kGreen));
    EXPECT_TRUE(Near(PixelAt(frame, 95, 400), kBlack));   // the cell reaches here, the viewport does not
    EXPECT_TRUE(Near(PixelAt(frame, 250, 505), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 550, 350), kRed));    // not in a viewport: not clipped
}

}  // namespace
}  // namespace vestara::testing
