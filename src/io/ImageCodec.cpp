/*
 * Turns PNG and JPEG bytes into RGBA pixels and pixels into PNG bytes, using the stb libraries.
 * Decode goes through Size first, so the format, length and dimension checks live in one place and
 * hold for both. In the other direction WritePng builds the whole PNG in memory with EncodePng and
 * hands it to Files, so a failed encoding never reaches the disk.
 */
#include "io/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>

#include "engine/core/Log.h"
#include "io/Files.h"

namespace vestara {

namespace {

constexpr std::string_view kTag = "image";

bool IsPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool IsJpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xff\xd8\xff", 3) == 0; }

// Write callback for stb: context is the std::string being filled. It appends, so the output may
// arrive in several pieces.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::optional<std::pair<int, int>> ImageCodec::Size(std::string_view bytes) {
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        Log::Warn(kTag, "cannot decode ", bytes.size(), " bytes: not a PNG or JPEG picture");
        return std::nullopt;
    }
    // stb takes the length as an int, so a longer buffer must be refused before the cast below.
    // Decode relies on this check for its own cast.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        Log::Warn(kTag, "cannot decode a picture of ", bytes.size(), " bytes: too large");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h,
                               &channels)) {
        Log::Warn(kTag, "cannot decode the picture: ", stbi_failure_reason());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension) {
        Log::Warn(kTag, "refusing a picture of ", w, "x", h, ": sides must be 1..", kMaxDimension);
        return std::nullopt;
    }
    return std::pair{w, h};
}

std::optional<Image> ImageCodec::Decode(std::string_view bytes) {
    // The header first, so a huge declared size is refused before any pixel memory is taken.
    if (!Size(bytes)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb for RGBA whatever the file holds; channels receives the file's own
    // count and is not used. The copy below therefore takes w * h * 4 bytes, 24 for a 3x2 picture.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warn(kTag, "cannot decode the picture: ", stbi_failure_reason());
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

std::string ImageCodec::EncodePng(const Image& image) {
    // Valid guarantees that the buffer covers the rows stb will read.
    if (!image.Valid() || image.width > kMaxDimension || image.height > kMaxDimension) {
        Log::Error(kTag, "cannot encode a ", image.width, "x", image.height, " picture with ", image.rgba.size(),
                   " bytes of pixels");
        return {};
    }
    std::string out;
    // The last argument is the row stride in bytes: rows are packed, so a picture 100 pixels wide
    // has a stride of 400.
    if (!stbi_write_png_to_func(&AppendBytes, &out, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error(kTag, "PNG encoding failed");
        return {};
    }
    return out;
}

bool ImageCodec::WritePng(const std::filesystem::path& path, const Image& image, Files::Folders folders) {
    std::string png = EncodePng(image);
    // EncodePng reports failure as an empty string and has already logged the reason.
    if (png.empty()) return false;
    return Files::WriteFileAtomic(path, png, folders);
}

}  // namespace vestara
