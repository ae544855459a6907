// Phone shapes through the real renderer: a 9:16, a 9:19.5 and a 9:21 window are filled edge to
// edge (no black bars), bars anchored to the top and the bottom sit at the window's real edges, a
// world sprite at the bottom of a bottom-anchored camera's view stays at the bottom, and a window
// resized without an event still lays out on the canvas it is drawn on.
#include <SDL.h>

#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

struct WindowShape {
    const char* name;
    int w, h;
    float canvasHeight;
};

class CanvasShapesTest : public RenderTest {
protected:
    void TearDown() override {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 750, 1334);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The window at w x h (no resize event reaches the front end), drawn and read back.
    Image DrawAt(int w, int h) {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), w, h);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Front().Draw(runtime);
        auto image = Front().Capture();
        EXPECT_TRUE(image);
        return image ? *image : Image{};
    }
    Node* Anchored(const std::string& name, Node* parent, UIRect rect, Color colour) {
        Node* node = runtime.CreateNode(name, parent);
        node->Rect() = rect;
        node->Add<UIImage>()->color = colour;
        return node;
    }
};

TEST_F(CanvasShapesTest, PhoneShapesAreFilledEdgeToEdgeWithBarsAtTheRealEdges) {
    Node* eye = runtime.CreateNode("camera");
    Camera* camera = eye->Add<Camera>();
    camera->extraAbove = 1;  // the world's bottom stays at the screen's bottom
    // A white square whose bottom edge is the 9:16 view's bottom, at the left.
    WorldSprite("feet", Solid(100, 100), {-3, -6.17f, 0});
    Node* screen = runtime.CreateNode("screen");
    screen->Add<Canvas>();
    screen->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    Node* backdrop = Anchored("backdrop", screen, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 1, 0.5f});
    backdrop->sortingOrder = -1;
    Anchored("topBar", screen, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 112}}, {1, 0, 0, 1});
    Anchored("bottomBar", screen, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {300, 120}}, {0, 1, 0, 1});

    const WindowShape shapes[] = {
        {"9:16", 450, 800, 1334},
        {"9:19.5", 450, 975, 1625},
        {"9:21", 450, 1050, 1750},
    };
    for (const WindowShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Image frame = DrawAt(shape.w, shape.h);
        ASSERT_EQ(frame.width, shape.w);
        ASSERT_EQ(frame.height, shape.h);
        EXPECT_FLOAT_EQ(runtime.GetDevice().CanvasHeight(), shape.canvasHeight);
        const float scale = shape.w / 750.f;
        auto at = [&](float designX, float designY) {
            return PixelAt(frame, int(designX * scale), int(designY * scale));
        };
        // The top bar from the first row, the bottom bar to the last, no black row between.
        EXPECT_TRUE(Near(at(375, 2), kRed));
        EXPECT_TRUE(Near(at(375, 110), kRed));
        EXPECT_TRUE(Near(PixelAt(frame, shape.w / 2, shape.h - 1), kGreen));
        EXPECT_TRUE(Near(at(375, shape.canvasHeight - 118), kGreen));
        int blackRows = 0;
        for (int y = 0; y < frame.height; ++y) blackRows += Near(PixelAt(frame, shape.w - 2, y), kBlack, 2) ? 1 : 0;
        EXPECT_EQ(blackRows, 0);
        EXPECT_TRUE(Near(at(700, shape.canvasHeight / 2), Rgb{0, 0, 128}, 8));
        // The world sprite (seen through the half-clear backdrop) stands on the canvas's bottom
        // edge, whatever its height.
        const Rgb feet{128, 128, 255};
        EXPECT_TRUE(Near(at(75, shape.canvasHeight - 5), feet, 8));
        EXPECT_TRUE(Near(at(75, shape.canvasHeight - 95), feet, 8));
        EXPECT_FALSE(Near(at(75, shape.canvasHeight - 110), feet, 8));
    }
}

}  // namespace
}  // namespace vestara::testing
