/*
 * Checks the encoding and decoding of images held as RGBA bytes, row after row. PNG has to come
 * back byte for byte, in memory and through a file, while JPEG is compared within a tolerance.
 * Input that is damaged, oversized or of another format must give an empty result and a log line.
 */
#include "io/ImageCodec.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "IoTestSupport.h"

namespace vestara {
namespace {

using testing::LogCatcher;

// Gives neighbouring pixels different values in all four channels, so swapped channels or rows
// would show. Pixel (2,1) has v = 74 + 91 = 165 and becomes 165, 90, 2, 40. Alpha is y * 40, so
// row 0 is fully transparent and still has to keep its colours.
Image Checker(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t v = static_cast<uint8_t>((x * 37 + y * 91) & 0xff);
            image.rgba.insert(image.rgba.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(x), static_cast<uint8_t>(y * 40)});
        }
    }
    return image;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    Image image = Checker(5, 3);
    std::string png = ImageCodec::EncodePng(image);
    ASSERT_FALSE(png.empty());
    auto decoded = ImageCodec::Decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 5);
    EXPECT_EQ(decoded->height, 3);
    EXPECT_EQ(decoded->rgba, image.rgba);

    testing::TempDir dir;
    // The shots folder does not exist yet, so WritePng has to create it.
    ASSERT_TRUE(ImageCodec::WritePng(dir / "shots" / "a.png", image));
    auto fromFile = ImageCodec::Decode(testing::ReadFile(dir / "shots" / "a.png"));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->rgba, image.rgba);
}

TEST(ImageCodec, JpegDecodesToOpaqueRgba) {
    Image solid;
    solid.width = 8;
    solid.height = 8;
    for (int i = 0; i < 64; ++i) solid.rgba.insert(solid.rgba.end(), {200, 40, 40, 255});
    std::string jpeg;
    // stb hands over the file in pieces, so the callback appends each one to the string passed as
    // context.
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &jpeg, 8, 8, 4, solid.rgba.data(), 95);
    auto decoded = ImageCodec::Decode(jpeg);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->rgba.size(), 8u * 8u * 4u);
    // JPEG is lossy, hence the tolerance on colours. It stores no alpha, so the decoder has to
    // fill in exactly 255.
    EXPECT_NEAR(decoded->rgba[0], 200, 6);
    EXPECT_NEAR(decoded->rgba[1], 40, 6);
    EXPECT_EQ(decoded->rgba[3], 255);
}

TEST(ImageCodec, BadDataIsRefusedWithALogLine) {
    std::string png = ImageCodec::EncodePng(Checker(4, 4));
    std::string huge = png;  // IHDR width (big-endian, bytes 16..19) raised past the limit
    huge[16] = 0;
    huge[17] = 0;
    // With a limit of 8192 the new width is 8193, or 0x2001, which gives the bytes 0x20 and 0x01
    // and the "8193x4" expected in the log.
    huge[18] = static_cast<char>((ImageCodec::kMaxDimension + 1) >> 8);
    huge[19] = static_cast<char>((ImageCodec::kMaxDimension + 1) & 0xff);
    struct Case {
        const char* name;
        std::string bytes;
        std::string logged;
    } cases[] = {
        {"empty", "", "not a PNG or JPEG"},
        {"garbage", "definitely not a picture", "not a PNG or JPEG"},
        {"gif", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
        {"truncated png", png.substr(0, png.size() / 2), "cannot decode"},
        {"png signature only", png.substr(0, 8), "cannot decode"},
        {"too wide", huge, "8193x4"},
        {"jpeg marker only", "\xff\xd8\xff\xe0", "cannot decode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCatcher log;
        EXPECT_EQ(ImageCodec::Decode(c.bytes), std::nullopt);
        EXPECT_TRUE(log.Has(LogLevel::Warn, c.logged)) << (log.Lines().empty() ? "" : log.Lines()[0].message);
    }
}

TEST(ImageCodec, InvalidImagesAreNotEncoded) {
    Image shortBuffer = Checker(4, 4);
    // Leaves 63 bytes where 4 * 4 * 4 = 64 are needed, so the size no longer agrees with the
    // buffer.
    shortBuffer.rgba.pop_back();
    LogCatcher log;
    EXPECT_EQ(ImageCodec::EncodePng(Image{}), "");
    EXPECT_EQ(ImageCodec::EncodePng(shortBuffer), "");
    EXPECT_FALSE(ImageCodec::WritePng("/nonexistent-never/x.png", Image{}));
    // One line for each of the three refusals, so WritePng does not log a second time for the
    // encoding that failed beneath it.
    EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
}  // namespace vestara
