// Solid pictures are drawn without blending and a solid backdrop over the whole canvas stands in
// for its clear: the frame must be exactly what blending over a cleared canvas gives, with nothing
// of an earlier frame left where the backdrop does not reach.
#include "front/Renderer.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class BackdropTest : public RenderTest {
protected:
    // A canvas-sized picture with a different colour at every pixel (opaque unless told).
    static SpritePtr Backdrop(int w, int h, float alpha = 1) {
        return Picture(w, h, [alpha](float u, float v) { return Color{u, v, 1 - u * v, alpha}; });
    }
    // A frame of something else first (twice: both buffers), so stale pixels would show.
    void DrawOtherFrames() {
        Node* red = UiNode("red", {0, 0, 750, 1334});
        red->Add<UIImage>()->color = {1, 0, 0, 1};
        Frame();
        Frame();
        runtime.DestroyImmediate(red);
    }
};

TEST_F(BackdropTest, ASolidBackdropShowsExactlyItsPixels) {
  for (bool ui : {false, true}) {
    SCOPED_TRACE(ui ? "a UI image" : "a world sprite");
    DrawOtherFrames();
    SpritePtr backdrop = Backdrop(750, 1334);
    Node* back = nullptr;
    if (ui) {
        back = UiNode("backdrop", {0, 0, 750, 1334});
        back->Add<UIImage>()->SetSprite(backdrop);
    } else {
        back = &WorldSprite("backdrop", backdrop, {0, 0, 0}, 0, -100)->GetNode();
    }
    // A translucent piece over it still blends.
    Node* disc = nullptr;
    if (ui) {
        disc = UiNode("disc", {275, 567, 200, 200});
        disc->Add<UIImage>()->SetSprite(Disc(200, {0, 0, 1, 0.5f}));
    } else {
        disc = &WorldSprite("disc", Disc(200, {0, 0, 1, 0.5f}), {0, 0, 0}, 0, 10)->GetNode();
    }
    Image frame = Frame();
    const Image& pixels = backdrop->GetPicture()->image;
    int wrong = 0;
    for (int y = 0; y < 1334; y += 3)
        for (int x = 0; x < 750; x += 3) {
            if ((x - 375) * (x - 375) + (y - 667) * (y - 667) < 110 * 110) continue;
            const uint8_t* want = pixels.rgba.data() + (size_t(y) * 750 + x) * 4;
            Rgb got = PixelAt(frame, x, y);
            wrong += got.r != want[0] || got.g != want[1] || got.b != want[2];
        }
    EXPECT_EQ(wrong, 0) << "the backdrop's own colours, to the last bit";
    const uint8_t* under = pixels.rgba.data() + (size_t(667) * 750 + 375) * 4;
    EXPECT_TRUE(Near(PixelAt(frame, 375, 667), {(under[0] + 1) / 2, (under[1] + 1) / 2, (under[2] + 255 + 1) / 2}, 2))
        << "half of the blue disc over the backdrop";
    EXPECT_GE(Front().Stats().batch.opaqueQuads, 1);
    runtime.DestroyImmediate(back);
    runtime.DestroyImmediate(disc);
  }
}

TEST_F(BackdropTest, WhereNoSolidBackdropReachesTheCanvasIsCleared) {
    struct Case {
        const char* name;
        int height;   // of the backdrop picture, centred on the canvas
        float alpha;  // its pixels' alpha
    };
    for (const Case& c : {Case{"short of the canvas", 1300, 1.f}, Case{"see-through", 1334, 0.5f}}) {
        SCOPED_TRACE(c.name);
        DrawOtherFrames();
        SpriteRenderer* backdrop = WorldSprite("backdrop", Backdrop(750, c.height, c.alpha), {0, 0, 0});
        Image frame = Frame();
        for (int y : {0, 5, 667, 1328, 1333}) {
            Rgb got = PixelAt(frame, 40, y);
            EXPECT_LT(got.r, 128) << "no red of the earlier frame at y " << y;
        }
        if (c.height < 1334) EXPECT_TRUE(Near(PixelAt(frame, 375, 3), kBlack, 0)) << "the clear above the backdrop";
        runtime.DestroyImmediate(&backdrop->GetNode());
    }
}

}  // namespace
}  // namespace vestara::testing
