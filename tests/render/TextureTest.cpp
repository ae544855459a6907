// Picture textures: made on first use, refreshed when the pixels change, released with the picture
// (and, for large ones, when not drawn for a while).
#include "front/Renderer.h"
#include "front/TextureCache.h"
#include "io/ImageCodec.h"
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

// Clothes that carry a mask region are mostly pixels too faint to see: only the visible part is
// filled, and it lands where the whole picture would have put it (flipped or not).
TEST_F(TextureTest, FaintMarginsAreNotFilledAndTheVisiblePartStaysInPlace) {
    // 200 x 200 of black at alpha 2/255 around an opaque red square at pixels x 120..160, y 20..60.
    auto sprite = Picture(200, 200, [](float u, float v) {
        bool square = u * 200 >= 120 && u * 200 < 160 && v * 200 >= 20 && v * 200 < 60;
        return square ? Color{1, 0, 0, 1} : Color{0, 0, 0, 2.f / 255};
    });
    struct Case {
        bool flip;
        float scale;
    } cases[] = {{false, 1}, {true, 1}, {false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flip " << c.flip << ", scale " << c.scale);
        SpriteRenderer* r = WorldSprite("faint", sprite, {0, 0, 0});
        r->flipX = c.flip;
        r->GetNode().localScale = {c.scale, c.scale, 1};
        Image frame = Frame();
        // The square's centre is 40 px right of and 60 px above the picture's centre.
        float dx = (c.flip ? -40.f : 40.f) * c.scale, dy = -60.f * c.scale, half = 20.f * c.scale;
        int cx = int(375 + dx), cy = int(667 + dy);
        EXPECT_TRUE(Near(PixelAt(frame, cx, cy), kRed));
        EXPECT_TRUE(Near(PixelAt(frame, int(cx - half + 2), int(cy - half + 2)), kRed));
        EXPECT_TRUE(Near(PixelAt(frame, int(cx + half + 3), cy), kBlack));
        EXPECT_TRUE(Near(PixelAt(frame, cx, int(cy + half + 3)), kBlack));
        EXPECT_NEAR(Front().Stats().spriteArea, 40 * 40 * c.scale * c.scale, 1) << "only the square is filled";
        runtime.DestroyImmediate(&r->GetNode());
    }
}

TEST_F(TextureTest, DrawsAreBatchedByTexture) {
    auto shared = Solid(16, 16, {1, 1, 1, 1});
    for (int i = 0; i < 50; ++i) WorldSprite("sprite" + std::to_string(i), shared, {float(i % 7) - 3, float(i / 7) - 3, 0}, 0, i);
    Frame();
    EXPECT_EQ(Front().Stats().sprites, 50);
    EXPECT_EQ(Front().Stats().batch.drawCalls, 1);
}

// A picture read from a file keeps only its alpha once the GPU has its colour: hit tests and
// visible bounds answer as before, and a copy of its pixels decodes the colour again.
TEST_F(TextureTest, UploadedFilePictureKeepsOnlyItsAlpha) {
    auto sprite = Picture(40, 20, [](float u, float) { return u < 0.5f ? Color{1, 0, 0, 1} : Color{0, 0, 0, 0}; });
    auto picture = sprite->GetPicture();
    const Image original = picture->image;
    picture->redecode = [png = ImageCodec::EncodePng(original)](Image& image) { image = *ImageCodec::Decode(png); };
    WorldSprite("file", sprite, {0, 0, 0});
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 375 - 10, 667), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 375 + 10, 667), kBlack));
    EXPECT_TRUE(picture->ColourDropped());
    EXPECT_TRUE(picture->image.rgba.empty());
    EXPECT_EQ(picture->alpha.size(), 40u * 20u);
    EXPECT_EQ(sprite->AlphaAt({0.1f, 0.5f}), 1.f);
    EXPECT_EQ(sprite->AlphaAt({0.9f, 0.5f}), 0.f);
    EXPECT_EQ(sprite->Pixels().rgba, original.rgba) << "the colour comes back for a copy";
    EXPECT_TRUE(picture->ColourDropped()) << "and is not kept after it";
    EXPECT_TRUE(Near(PixelAt(Frame(), 375 - 10, 667), kRed));

    // A picture that cannot get its colour back keeps it.
    auto made = Solid(8, 8, {0, 1, 0, 1});
    WorldSprite("made", made, {2, 0, 0});
    Frame();
    EXPECT_FALSE(made->GetPicture()->ColourDropped());
    EXPECT_EQ(made->GetPicture()->image.rgba.size(), 8u * 8u * 4u);
}

// A large picture not drawn for a while gives its texture back and, when it can be decoded again,
// its pixels too; it draws the same when it shows again. One made in code keeps its pixels.
TEST_F(TextureTest, IdleLargePicturesGiveTheirTexturesBack) {
    auto half = [](Color c) { return [c](float u, float) { return u < 0.5f ? c : Color{0, 0, 0, 0}; }; };
    auto file = Picture(600, 40, half({1, 0, 0, 1}));
    auto picture = file->GetPicture();
    picture->redecode = [png = ImageCodec::EncodePng(picture->image)](Image& image) { image = *ImageCodec::Decode(png); };
    auto made = Picture(600, 40, half({0, 1, 0, 1}));
    Frame();
    const size_t before = Front().Stats().textures;
    SpriteRenderer* a = WorldSprite("file", file, {0, 1, 0});
    SpriteRenderer* b = WorldSprite("made", made, {0, -1, 0});
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 275, 567), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 275, 767), kGreen));
    EXPECT_EQ(Front().Stats().textures, before + 2);

    a->GetNode().SetActive(false);
    b->GetNode().SetActive(false);
    for (uint64_t i = 0; i <= TextureCache::kIdleFrames; ++i) Front().Draw(runtime);
    EXPECT_EQ(Front().Stats().textures, before);
    EXPECT_TRUE(picture->image.rgba.empty() && picture->alpha.empty()) << "nothing kept that can be decoded again";
    EXPECT_EQ(made->GetPicture()->image.rgba.size(), 600u * 40u * 4u) << "nothing to decode it from";
    EXPECT_EQ(file->AlphaAt({0.1f, 0.5f}), 1.f) << "a hit test decodes the alpha again";
    EXPECT_EQ(file->AlphaAt({0.9f, 0.5f}), 0.f);
    EXPECT_TRUE(picture->image.rgba.empty()) << "and not the colour";

    a->GetNode().SetActive(true);
    b->GetNode().SetActive(true);
    frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 275, 567), kRed));
    EXPECT_TRUE(Near(PixelAt(frame, 475, 567), kBlack));
    EXPECT_TRUE(Near(PixelAt(frame, 275, 767), kGreen));
    EXPECT_EQ(Front().Stats().textures, before + 2);
}

// A mask's silhouette is one byte a pixel; its black colour is made only for the upload.
TEST_F(TextureTest, SilhouettesHoldOneBytePerPixel) {
    auto source = Picture(4, 1, [](float u, float) { return Color{1, 1, 1, u < 0.5f ? 1.f : 0.f}; });
    auto shape = Sprite::Silhouette(*source);
    EXPECT_TRUE(shape->GetPicture()->image.rgba.empty());
    EXPECT_EQ(shape->GetPicture()->alpha, (std::vector<uint8_t>{255, 255, 0, 0}));
    EXPECT_EQ(shape->AlphaAt({0, 0}), 1.f);
    EXPECT_EQ(shape->Pixels().rgba, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(shape->GetPicture()->ColourDropped());
}

}  // namespace
}  // namespace vestara::testing
