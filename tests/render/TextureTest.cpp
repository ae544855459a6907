// Picture textures: made on first use, refreshed when the pixels change, released with the picture.
#include "front/Renderer.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class TextureTest : public RenderTest {};

TEST_F(TextureTest, ReleasedPictureReleasesItsTexture) {
    Frame();
    size_t before = Front().Stats().textures;
    auto* r = WorldSprite("s", Solid(64, 64, {1, 0, 0, 1}), {0, 0, 0});
    Frame();
    EXPECT_EQ(Front().Stats().textures, before + 1);
    r->SetSprite(nullptr);  // the only holder of the run-time picture lets go
    Frame();
    EXPECT_EQ(Front().Stats().textures, before);
}

TEST_F(TextureTest, ChangedPixelsShowAfterTouch) {
    auto sprite = Solid(64, 64, {1, 0, 0, 1});
    WorldSprite("s", sprite, {0, 0, 0});
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), kRed));
    auto& pixels = sprite->GetPicture()->image.rgba;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 0;
        pixels[i + 1] = 255;
    }
    sprite->GetPicture()->Touch();
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), kGreen));
}

TEST_F(TextureTest, InvalidPictureDrawsNothingAndDoesNotCrash) {
    auto picture = std::make_shared<vestara::Picture>();
    picture->image.width = 10;
    picture->image.height = 10;  // but no pixels
    auto sprite = std::make_shared<Sprite>(picture, Rect{0, 0, 10, 10}, std::string{});
    WorldSprite("bad", sprite, {0, 0, 0});
    EXPECT_TRUE(Near(PixelAt(Frame(), 375, 667), kBlack));
}

TEST_F(TextureTest, DrawsAreBatchedByTexture) {
    auto shared = Solid(16, 16, {1, 1, 1, 1});
    for (int i = 0; i < 50; ++i) WorldSprite("sprite" + std::to_string(i), shared, {float(i % 7) - 3, float(i / 7) - 3, 0}, 0, i);
    Frame();
    EXPECT_EQ(Front().Stats().sprites, 50);
    EXPECT_EQ(Front().Stats().batch.drawCalls, 1);
}

}  // namespace
}  // namespace vestara::testing
