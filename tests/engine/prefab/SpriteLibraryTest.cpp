/*
 * Checks the name-to-sprite cache against real PNG files in a temporary pack. A test writes
 * pictures under sprites/, opens an Assets over the pack root and asks a SpriteLibrary for them by
 * path without the extension. Get and GetDeferred share one cache, so a sprite first fetched by
 * one comes back from the other as the same object. Warnings are read through a LogCatcher, which
 * has to exist before the lookups it is meant to hear.
 */
#include "engine/SpriteLibrary.h"

#include <gtest/gtest.h>

#include "engine/prefab/PrefabTestSupport.h"
#include "io/Assets.h"
#include "io/ImageCodec.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;
using prefabtest::TempPack;

// Gives neighbouring pixels different values, so swapped or shifted data shows up in a comparison.
// For 3 x 2 the reds run 0, 10 to 50 and odd pixels are opaque; red would wrap past 25 pixels.
Image Checker(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        image.rgba[i * 4 + 0] = uint8_t(i * 10);
        image.rgba[i * 4 + 1] = 20;
        image.rgba[i * 4 + 2] = 30;
        image.rgba[i * 4 + 3] = i % 2 ? 255 : 0;
    }
    return image;
}

TEST(SpriteLibrary, LoadsPackPicturesOnceAndKeepsThem) {
    TempPack pack;
    Image picture = Checker(3, 2);
    ASSERT_TRUE(ImageCodec::WritePng(pack.Root() / "sprites" / "ui" / "star.png", picture));
    Assets assets(pack.Root());
    SpriteLibrary library(&assets);

    SpritePtr star = library.Get("ui/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Name(), "ui/star");
    EXPECT_TRUE(star->Named());
    EXPECT_EQ(star->PixelRect(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(star->GetPicture()->image.rgba, picture.rgba);
    EXPECT_EQ(library.Get("ui/star"), star);
    EXPECT_EQ(library.Count(), 1u);
    // Held by the library when nobody else holds it.
    std::weak_ptr<Sprite> weak = star;
    // The weak pointer does not keep the sprite alive, so once star lets go only the library's own
    // reference can.
    star.reset();
    EXPECT_FALSE(weak.expired());
}

TEST(SpriteLibrary, MissingOrBadPicturesGiveNullWithOneWarningEach) {
    TempPack pack;
    pack.Write("sprites/broken.png", "not a png");
    Assets assets(pack.Root());
    SpriteLibrary library(&assets);
    LogCatcher log;
    // Three rounds with one expected warning show that a failure is remembered: repeated lookups
    // stay null without filling the log. Failures are also left out of Count.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(library.Get("absent"), nullptr);
        EXPECT_EQ(library.Get("broken"), nullptr);
        EXPECT_EQ(library.Get("../escape"), nullptr);
    }
    EXPECT_EQ(log.Count(LogLevel::Warn, "'absent'"), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warn, "'broken'"), 1u) << log.All();
    EXPECT_EQ(library.Count(), 0u);

    SpriteLibrary noPack(nullptr);
    EXPECT_EQ(noPack.Get("star"), nullptr);
}

TEST(SpriteLibrary, DeferredPicturesAreSizedAtOnceAndDecodedAtTheirFirstRead) {
    TempPack pack;
    Image picture = Checker(3, 2);
    ASSERT_TRUE(ImageCodec::WritePng(pack.Root() / "sprites" / "ui" / "star.png", picture));
    std::string png = ImageCodec::EncodePng(picture);
    pack.Write("sprites/cut.png", png.substr(0, png.size() / 2));  // a good header, no pixels
    pack.Write("sprites/broken.png", "not a png");
    Assets assets(pack.Root());
    SpriteLibrary library(&assets);
    LogCatcher log;

    SpritePtr star = library.GetDeferred("ui/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->PixelRect(), (Rect{0, 0, 3, 2}));
    EXPECT_TRUE(star->GetPicture()->image.rgba.empty()) << "not decoded yet";
    // The middle column holds pixels 1 and 4, with alpha 255 and 0, so a result of 1 comes from
    // the opaque pixel of row 0.
    EXPECT_EQ(star->AlphaAt({0.5f, 0}), 1.f) << "the first read decodes";
    EXPECT_EQ(star->GetPicture()->image.rgba, picture.rgba);
    EXPECT_EQ(library.Get("ui/star"), star);

    EXPECT_EQ(library.GetDeferred("broken"), nullptr);
    // Half a PNG still has its size in the header, so a deferred sprite is handed out and the
    // failure surfaces only when pixels are read. Text that is no PNG at all fails at once.
    SpritePtr cut = library.GetDeferred("cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->GetPicture()->Pixels().Valid()) << "no pixels, no crash";
    EXPECT_TRUE(cut->Pixels().rgba.empty());
    EXPECT_EQ(log.Count(LogLevel::Warn, "'cut'"), 1u) << log.All();
    EXPECT_EQ(log.Count(LogLevel::Warn, "'broken'"), 1u) << log.All();
}

TEST(SpriteLibrary, SpritesMadeInCodeAreAddedByName) {
    SpriteLibrary library(nullptr);
    LogCatcher log;
    EXPECT_EQ(library.Get("made"), nullptr);
    // The name was already looked up in vain, and that earlier miss must not hide a sprite added
    // afterwards.
    SpritePtr made = Sprite::FromImage(Checker(2, 2));
    library.Add("made", made);
    EXPECT_EQ(library.Get("made"), made);
    EXPECT_TRUE(library.Has("made"));
    // Adding null leaves no entry behind: Has stays false and the count stays at the one real
    // sprite.
    library.Add("empty", nullptr);
    EXPECT_FALSE(library.Has("empty"));
    EXPECT_EQ(library.Count(), 1u);
}

}  // namespace
}  // namespace vestara
