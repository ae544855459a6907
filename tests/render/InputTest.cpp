// Window events into the runtime: the mouse as touch in design pixels across the letterbox,
// Escape and Backspace as back, focus, closing; the device learns the screen and safe area.
#include <SDL.h>

#include "engine/Device.h"
#include "engine/Input.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class InputTest : public RenderTest {
protected:
    void SetUp() override {
        window_ = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window_, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        SDL_SetWindowSize(window_, 750, 1334);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window_);
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(window_);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    void Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(window_);
        SDL_PushEvent(&e);
    }
    // Pumps the window events and runs one frame; false when the window asked to close.
    bool Frame() {
        bool open = Front().PumpEvents(runtime);
        runtime.Tick(1.0 / 60);
        return open;
    }

    SDL_Window* window_ = nullptr;
};

TEST_F(InputTest, MousePressesAreTouchesInDesignPixelsAcrossTheLetterbox) {
    SDL_SetWindowSize(window_, 1000, 1334);  // 125 px bars left and right
    Input& input = runtime.GetInput();
    Mouse(SDL_MOUSEBUTTONDOWN, 125 + 300, 400);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(input.PointerPressedThisFrame());
    EXPECT_NEAR(input.PointerPosition().x, 300.5, 1);
    EXPECT_NEAR(input.PointerPosition().y, 400.5, 1);
    Mouse(SDL_MOUSEMOTION, 990, 200);  // dragged onto the bar: clamped to the canvas edge
    Frame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_NEAR(input.PointerPosition().x, 750, 1);
    Mouse(SDL_MOUSEBUTTONUP, 990, 200);
    Frame();
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    EXPECT_FALSE(input.PointerHeld());

    Mouse(SDL_MOUSEBUTTONDOWN, 50, 400);  // on a bar: no touch
    Frame();
    EXPECT_FALSE(input.PointerPressedThisFrame());
    Mouse(SDL_MOUSEMOTION, 400, 400);  // moves without a press are no drags
    Mouse(SDL_MOUSEBUTTONUP, 400, 400);
    Frame();
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_FALSE(input.PointerReleasedThisFrame());
}

TEST_F(InputTest, EscapeAndBackspaceAreTheBackKeyRepeatsAreNot) {
    Input& input = runtime.GetInput();
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        Key(key);
        Frame();
        EXPECT_TRUE(input.BackPressed());
        Frame();
        EXPECT_FALSE(input.BackPressed());
    }
    Key(SDLK_ESCAPE, true);
    Key(SDLK_a);
    Frame();
    EXPECT_FALSE(input.BackPressed());
}

TEST_F(InputTest, FocusLossReachesTheRuntimeAndReleasesAHeldPress) {
    Input& input = runtime.GetInput();
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 300);
    Frame();
    ASSERT_TRUE(input.PointerHeld());
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(input.Focused());
    EXPECT_FALSE(input.PointerHeld());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_TRUE(input.Focused());
}

TEST_F(InputTest, ClosingTheWindowEndsTheRun) {
    EXPECT_TRUE(Frame());
    Window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(Frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Frame());
}

TEST_F(InputTest, DeviceLearnsTheScreenAndTheSafeArea) {
    Front().Attach(runtime);
    Device& device = runtime.GetDevice();
    EXPECT_EQ(device.screenSize, (Vec2{750, 1334}));
    EXPECT_EQ(device.safeArea, (Rect{0, 0, 750, 1334}));
    EXPECT_FLOAT_EQ(device.NotchHeight(), 0);

    // A notch of 100 px and a home bar of 50: the safe area is what lies between, the notch
    // height is in design units, and the frame shows both as black bars.
    WorldSprite("backdrop", Solid(750, 1334, {1, 1, 1, 1}), {0, 0, 0});
    Front().SetSafeArea(runtime, 100, 50);
    EXPECT_EQ(device.safeArea, (Rect{0, 50, 750, 1184}));
    EXPECT_FLOAT_EQ(device.NotchHeight(), 100);
    EXPECT_FLOAT_EQ(device.HomeBarHeight(), 50);
    Image frame = RenderTest::Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375, 95), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 375, 105), kWhite));
    EXPECT_TRUE(Near(PixelAt(frame, 375, 1290), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 375, 1280), kWhite));
    Front().SetSafeArea(runtime, 0, 0);

    SDL_SetWindowSize(window_, 375, 667);
    Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    Frame();
    EXPECT_EQ(device.screenSize, (Vec2{375, 667}));
}

}  // namespace
}  // namespace vestara::testing
