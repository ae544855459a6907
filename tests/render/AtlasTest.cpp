// The shared atlas: small pictures and strings batch together, draw as if on textures of their
// own (sub-rectangles, clean edges), and space comes back when they go.
#include "front/Renderer.h"
#include "front/TextureAtlas.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

class AtlasTest : public RenderTest {};

Color Hue(int i) { return {float(i % 4) / 3.f, float((i / 4) % 4) / 3.f, float(i / 16) / 3.f, 1}; }

TEST_F(AtlasTest, ManySmallPicturesAndLabelsDrawInOneBatch) {
    // Forty icons of their own colour, each with a label, as a shop grid would have.
    for (int i = 0; i < 40; ++i) {
        float x = 20 + (i % 8) * 90, y = 100 + (i / 8) * 120;
        UiNode("icon" + std::to_string(i), {x, y, 64, 64})->Add<UIImage>()->SetSprite(Solid(32, 32, Hue(i)));
        auto* t = UiNode("label" + std::to_string(i), {x, y + 70, 64, 30})->Add<UIText>();
        t->SetText(std::to_string(i));
        t->fontSize = 20;
    }
    Image frame = Frame();
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Color c = Hue(i);
        EXPECT_TRUE(Near(PixelAt(frame, 20 + (i % 8) * 90 + 32, 100 + (i / 8) * 120 + 32),
                         {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}));
    }
    EXPECT_EQ(Front().Stats().texts, 40);
    EXPECT_LE(Front().Stats().batch.drawCalls, 2);
}

TEST_F(AtlasTest, SpriteOfPartOfAnAtlasPictureShowsOnlyThatPart) {
    auto sheet = Picture(64, 32, [](float u, float) { return u < 0.5f ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}; });
    auto right = std::make_shared<Sprite>(sheet->GetPicture(), Rect{32, 0, 32, 32}, std::string{});
    auto* img = UiNode("img", {100, 100, 320, 320})->Add<UIImage>();
    img->SetSprite(right);
    Image frame = Frame();
    // One texel (10 px) in from either edge is already pure blue; the red half never shows.
    EXPECT_TRUE(Near(PixelAt(frame, 112, 260), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 260, 260), kBlue));
    EXPECT_TRUE(Near(PixelAt(frame, 408, 260), kBlue));
}

TEST_F(AtlasTest, EdgesOfAnEnlargedAtlasPictureStaySolid) {
    UiNode("img", {100, 100, 160, 160})->Add<UIImage>()->SetSprite(Solid(16, 16, {1, 0, 0, 1}));
    Image frame = Frame();
    EXPECT_TRUE(Near(PixelAt(frame, 100, 100), kRed, 8));
    EXPECT_TRUE(Near(PixelAt(frame, 259, 180), kRed, 8));
    EXPECT_TRUE(Near(PixelAt(frame, 98, 180), kBlack));
}

TEST_F(AtlasTest, ChangingLabelsKeepDrawingAndStayWithinBounds) {
    // A thousand different strings, fifty new ones a frame, as counters and timers make.
    std::vector<UIText*> labels;
    for (int i = 0; i < 50; ++i) {
        auto* t = UiNode("counter" + std::to_string(i), {float(i % 5) * 150, float(i / 5) * 120, 150, 100})->Add<UIText>();
        t->fontSize = 40;
        t->color = {1, 1, 1, 1};
        labels.push_back(t);
    }
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 50; ++i) labels[i]->SetText("no. " + std::to_string(frame * 50 + i));
        Front().Draw(runtime);
        EXPECT_EQ(Front().Stats().texts, 50) << frame;
    }
    EXPECT_LE(Front().Stats().atlasPages, size_t(Renderer::kAtlasPages));
    EXPECT_LE(Front().Stats().textTextures, size_t(50 * (TextCache::kIdleFrames + 2)));
}

TEST_F(AtlasTest, FreedSpaceIsReused) {
    TextureAtlas atlas(256, 1, 128);
    Image tile;
    tile.width = tile.height = 60;
    tile.rgba.assign(60 * 60 * 4, 255);
    std::vector<AtlasRegion> regions;
    TextureView view;
    while (auto r = atlas.Add(tile, view)) regions.push_back(*r);
    ASSERT_EQ(regions.size(), 16u);  // 62 px with borders: four by four on a 256 page
    atlas.Free(regions[5]);
    EXPECT_FALSE(atlas.Add(tile, view));  // a hole inside a shelf is not reused on its own
    for (int i : {4, 6, 7}) atlas.Free(regions[size_t(i)]);
    EXPECT_TRUE(atlas.Add(tile, view));  // the whole shelf came back
    for (size_t i = 0; i < regions.size(); ++i)
        if (i < 4 || i > 7) atlas.Free(regions[i]);
    EXPECT_EQ(atlas.LiveRegions(), 1);
    Image big;
    big.width = big.height = 129;
    big.rgba.assign(size_t(129) * 129 * 4, 255);
    EXPECT_FALSE(atlas.Add(big, view));  // larger than the atlas takes
}

TEST_F(AtlasTest, PagesAreMadeWhenNeededAndAnEmptiedOneIsGivenBack) {
    TextureAtlas atlas(256, 3, 100);
    Image tile;
    tile.width = tile.height = 60;
    tile.rgba.assign(60 * 60 * 4, 255);
    TextureView view;
    EXPECT_EQ(atlas.Pages(), 0u) << "nothing placed, nothing allocated";
    std::vector<AtlasRegion> first;
    for (int i = 0; i < 16; ++i) first.push_back(*atlas.Add(tile, view));  // four by four on a 256 page
    EXPECT_EQ(atlas.Pages(), 1u);
    EXPECT_EQ(atlas.Bytes(), size_t(256 * 256 * 4));
    ASSERT_TRUE(atlas.Add(tile, view));
    EXPECT_EQ(atlas.Bytes(), size_t(2 * 256 * 256 * 4));
    for (const AtlasRegion& r : first) atlas.Free(r);
    EXPECT_EQ(atlas.Pages(), 1u) << "the emptied first page gave its texture back";
    EXPECT_EQ(atlas.Bytes(), size_t(256 * 256 * 4));
    auto again = atlas.Add(tile, view);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->page, 0) << "and is made again for the next picture";
    EXPECT_EQ(atlas.Pages(), 2u);
}

TEST_F(AtlasTest, PicturesPlacedAfterOthersWentDrawTheirOwnPixels) {
    for (Color c : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}}) {
        Node* node = UiNode("img", {100, 100, 64, 64});
        node->Add<UIImage>()->SetSprite(Solid(32, 32, c));
        Image frame = Frame();
        EXPECT_TRUE(Near(PixelAt(frame, 132, 132), {int(c.r * 255), int(c.g * 255), int(c.b * 255)}));
        runtime.DestroyImmediate(node);
        Frame();  // the picture goes, and its space with it
    }
}

}  // namespace
}  // namespace vestara::testing
