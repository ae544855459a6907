/*
 * Turns mono float samples into an Ogg Vorbis stream held in memory, and such a stream back into
 * 16-bit samples. Encoding passes data through three stages: the analysis state cuts samples into
 * blocks, each block becomes packets, and the Ogg stream gathers packets into pages that are
 * appended to the result. Decoding is one stb_vorbis call.
 */
#include "vestara-content/VorbisCodec.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace vestara::content {

namespace {
constexpr int kSerial = 0x56535441;  // any fixed number: a random one would change the bytes
constexpr int kChunk = 1024;         // frames handed to the encoder at a time

// Copies the page at once, because its header and body point into memory of the stream state that
// later calls on the stream reuse.
void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}
}  // namespace

std::string VorbisCodec::Encode(const std::vector<float>& samples, int rate, float quality) {
    std::string out;
    if (samples.empty() || rate <= 0) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerial);

    // The three headers, alone on their pages as the format asks.
    ogg_packet id, tags, books;
    vorbis_analysis_headerout(&dsp, &comment, &id, &tags, &books);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &tags);
    ogg_stream_packetin(&stream, &books);
    // Flush, unlike pageout, also emits a partly filled page, so the first audio packet starts on
    // a new one.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Written samples yield a block only once enough have gathered, so one call may append nothing
    // and another several pages.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
    };
    for (size_t fed = 0; fed < samples.size();) {
        // 2500 samples go in as 1024, 1024 and 452.
        int n = static_cast<int>(std::min<size_t>(kChunk, samples.size() - fed));
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i) buffer[0][i] = std::clamp(samples[fed + i], -1.0f, 1.0f);
        vorbis_analysis_wrote(&dsp, n);
        fed += static_cast<size_t>(n);
        drain();
    }
    // The end of the stream: the last page's granule position gives the exact length, so a
    // looping clip has no gap.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // The block and analysis state refer to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::optional<VorbisCodec::Decoded> VorbisCodec::Decode(const std::string& bytes) {
    if (bytes.size() < 4 || bytes.compare(0, 4, "OggS") != 0) return std::nullopt;
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &channels, &rate, &pcm);
    // A failed decode gives a negative frame count; freeing a null pcm is harmless.
    if (frames < 0 || channels <= 0 || !pcm) {
        std::free(pcm);
        return std::nullopt;
    }
    Decoded d;
    d.channels = channels;
    d.rate = rate;
    // Frames count per channel: 1000 stereo frames are 2000 shorts.
    d.samples.assign(pcm, pcm + static_cast<size_t>(frames) * channels);
    std::free(pcm);
    return d;
}

}  // namespace vestara::content
