// Picture bytes to pixels and back: PNG or JPEG in, RGBA8 out; PNG out. Pictures come from the
// pack, the cache and servers, so bad or oversized data is refused with a log line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "io/Files.h"
#include "io/Image.h"

namespace vestara {

class ImageCodec {
public:
    static constexpr int kMaxDimension = 8192;

    // PNG or JPEG → RGBA8. nullopt (logged) for other formats, bad data, or a side over kMaxDimension.
    static std::optional<Image> Decode(std::string_view bytes);
    // The width and height a PNG or JPEG declares, read from its header alone; nullopt (logged)
    // for what Decode would refuse before decoding.
    static std::optional<std::pair<int, int>> Size(std::string_view bytes);
    // PNG bytes of a valid image; empty (logged) when the image is not valid.
    static std::string EncodePng(const Image& image);
    // Encodes and writes atomically (temporary file, flush, rename); missing folders are made
    // unless folders says they must exist.
    static bool WritePng(const std::filesystem::path& path, const Image& image,
                         Files::Folders folders = Files::Folders::Make);
};

}  // namespace vestara
