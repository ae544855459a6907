// Ogg Vorbis for the sound clips: mono float samples encoded with libvorbisenc (variable bit rate
// at a fixed quality, one logical stream with a fixed serial number and no tags, so the bytes
// depend only on the samples), and decoded again to check a built pack.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vestara::content {

class VorbisCodec {
public:
    // libvorbisenc's quality scale (-0.1 to 1). Synthesised tones are pure, so coding noise
    // would show early; at 0.5 a clip takes about a sixth of its 16-bit PCM.
    static constexpr float kQuality = 0.5f;

    // Samples in [-1, 1] at rate; empty on failure.
    static std::string Encode(const std::vector<float>& samples, int rate, float quality = kQuality);

    struct Decoded {
        int channels = 0;
        int rate = 0;
        std::vector<short> samples;  // interleaved
        size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
    };
    // nullopt when the bytes are not an Ogg Vorbis stream.
    static std::optional<Decoded> Decode(const std::string& bytes);
};

}  // namespace vestara::content
