// The art pipeline's pieces: template expansion, colour tones, the palette PNG writer, the
// sound synthesiser and its Ogg Vorbis codec.
#include <algorithm>
#include <cmath>
#include <functional>

#include "ToolsTestSupport.h"
#include "vestara-content/Color.h"
#include "vestara-content/PngWriter.h"
#include "vestara-content/Raster.h"
#include "vestara-content/SoundSynth.h"
#include "vestara-content/Template.h"
#include "vestara-content/VorbisCodec.h"

namespace vestara::content {
namespace {

// Expands text with a loader that knows a single partial, dot, whose own {{r}} is filled from the
// caller's vars. Errors are dropped unless errorsOut is given, and then they replace its content
// rather than add to it.
std::string Expand(const std::string& text, const Vars& vars, std::vector<std::string>* errorsOut = nullptr) {
    Template engine([](const std::string& name) -> std::optional<std::string> {
        if (name == "dot") return std::string("<circle r=\"{{r}}\"/>");
        return std::nullopt;
    });
    std::vector<std::string> errors;
    std::string out = engine.Expand(text, vars, errors);
    if (errorsOut) *errorsOut = errors;
    return out;
}

TEST(TemplateTest, ExpandsVariablesBlocksPartialsAndArithmetic) {
    const Vars vars = {{"main", "#ff0000"}, {"w", "300"}, {"h", "100"}, {"on", "1"}, {"off", "0"}, {"r", "4"}, {"which", "dot"}};
    // A block counts "0" as off, so the ^ form prints C. In >@which the partial's name is read
    // from a variable. The sums are 300 - 6 = 294, (100 - 12) / 2.5 = 35.2 and 300 / 3 = 100.
    const std::pair<const char*, const char*> cases[] = {
        {"fill=\"{{main}}\"", "fill=\"#ff0000\""},
        {"{{#on}}A{{/on}}{{#off}}B{{/off}}{{^off}}C{{/off}}", "AC"},
        {"{{#on}}{{#on}}nested{{/on}}{{/on}}", "nested"},
        {"{{>dot}}|{{>@which}}", "<circle r=\"4\"/>|<circle r=\"4\"/>"},
        {"{{= w - 6}} {{=(h-12)/2.5}} {{= w / 3}}", "294 35.2 100"},
        {"{{! a comment }}x", "x"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(Expand(in, vars), want) << in;
}

TEST(TemplateTest, ReportsWhatItCannotExpand) {
    std::vector<std::string> errors;
    // Expansion carries on after a fault, so one text with four of them gives four errors, in the
    // order of the text. The count is asserted first because the lines after it index the list.
    Expand("{{missing}} {{>nowhere}} {{= 1 / 0}} {{#open}}", {}, &errors);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "no variable \"missing\"");
    EXPECT_EQ(errors[1], "no partial \"nowhere\"");
    EXPECT_NE(errors[2].find("cannot evaluate"), std::string::npos);
    EXPECT_NE(errors[3].find("is not closed"), std::string::npos);
}

TEST(TemplateTest, PaintDrawsTheHouseStyleLayers) {
    Vars vars;
    Color::AddTones(vars, "main", *Color::Parse("#f48fb1"));
    vars["pattern"] = "dots";
    std::string all = Expand("{{@paint dr main}}", vars);
    EXPECT_NE(all.find("fill=\"#f48fb1\""), std::string::npos);
    EXPECT_NE(all.find("url(#pat)"), std::string::npos);
    EXPECT_NE(all.find("url(#shadeH)"), std::string::npos);
    EXPECT_NE(all.find("stroke=\"" + vars["main_line"] + "\""), std::string::npos);
    // Flags choose the layers: outline only, no pattern.
    std::string outline = Expand("{{@paint dr main o}}", vars);
    EXPECT_EQ(outline.find("url(#pat)"), std::string::npos);
    EXPECT_NE(outline.find("stroke="), std::string::npos);
}

TEST(ColorTest, TonesDeriveFromTheColour) {
    Vars vars;
    Color::AddTones(vars, "c", *Color::Parse("#808080"));
    EXPECT_EQ(vars["c"], "#808080");
    // Comparing strings works as a brightness test for tones written as #rrggbb in lower case:
    // digits sort before letters in ASCII, so the first hex digit that differs decides.
    for (const char* k : {"c_line", "c_dark"}) EXPECT_LT(vars[k], "#808080") << k;
    for (const char* k : {"c_light", "c_pale"}) EXPECT_GT(vars[k], "#808080") << k;
    EXPECT_FALSE(Color::Parse("#12345"));
    EXPECT_FALSE(Color::Parse("red"));
}

TEST(PngWriterTest, PaletteImagesDecodeToTheSamePixels) {
    // Few colours and alpha: the palette keeps them exactly.
    const int w = 17, h = 9;
    std::vector<uint8_t> rgba(w * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(y * w + x) * 4];
            if (x < 4) continue;  // transparent
            // Beside the clear columns there are three column bands (x = 4, 5 to 9, 10 and up) and
            // two row bands, so 3 * 2 = 6 drawn colours, far below the 256 a PNG palette can hold.
            p[0] = x < 10 ? 255 : 10;
            p[1] = 40;
            p[2] = y < 4 ? 200 : 90;
            p[3] = x == 4 ? 128 : 255;
        }
    for (bool palette : {true, false}) {
        std::string png = palette ? PngWriter::Indexed(rgba, w, h) : PngWriter::Truecolor(rgba, w, h);
        auto canvas = Raster::Decode(png);
        ASSERT_TRUE(canvas);
        ASSERT_EQ(canvas->W(), w);
        std::vector<uint8_t> back = Raster::Straight(*canvas);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i + 3] == 0) {
                EXPECT_EQ(back[i + 3], 0);
                continue;
            }
            // The tolerance covers premultiplied rounding: blue 200 at alpha 128 becomes 100,
            // which turns back into about 199.
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[i + k], rgba[i + k], 2) << palette << " at " << i / 4;
        }
    }
}

// What a picture becomes: a palette (packed to fewer bits when the colours fit) that keeps soft
// edges and gradients close and clear and faint pixels exact, or full colour when no palette
// reaches the quality floor.
TEST(PngWriterTest, PicturesKeepTheirEdgesAndFallBackToFullColour) {
    struct Case {
        const char* name;
        int w, h;
        std::function<void(int x, int y, uint8_t* p)> pixel;
        // Values as the PNG header stores them: type 3 is a palette, 2 is RGB and 6 is RGB with
        // alpha. The depth is the bits per palette index or per channel.
        int colourType, bitDepth;
        int maxError;    // per premultiplied channel
        int alphaSteps;  // distinct alpha values the decoded picture keeps at least
    };
    // A fixed seed makes the noise the same on each run. The product wraps at 32 bits, and the top
    // byte is taken because the low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    auto noise = [&seed]() { return static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24); };
    const Case cases[] = {
        {"two colours, an odd width", 13, 5, [](int x, int y, uint8_t* p) {
             p[0] = (x + y) % 2 ? 250 : 20, p[1] = 90, p[2] = 60, p[3] = 255;
         }, 3, 1, 1, 1},
        {"a soft edge over a gradient", 200, 64, [](int x, int y, uint8_t* p) {
             // Green takes 50 values and alpha 63 besides clear, about 3150 colours for at most
             // 256 palette entries, so this picture can only be approximated.
             p[0] = 230, p[1] = static_cast<uint8_t>(90 + x / 4), p[2] = 150;  // shading
             p[3] = static_cast<uint8_t>(y < 4 ? y : y * 4);  // the edge, its faintest rows kept exactly
         }, 3, 8, 8, 48},
        {"noise with alpha", 48, 48, [&](int, int, uint8_t* p) {
             for (int k = 0; k < 4; ++k) p[k] = noise();
             p[3] |= 1;
         }, 6, 8, 1, 1},
        {"opaque noise", 48, 48, [&](int, int, uint8_t* p) {
             for (int k = 0; k < 3; ++k) p[k] = noise();
             // With full alpha the channel can be left out, and premultiplying changes nothing,
             // hence type 2 and an allowed error of 0.
             p[3] = 255;
         }, 2, 8, 0, 1},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) c.pixel(x, y, &rgba[(static_cast<size_t>(y) * c.w + x) * 4]);
        std::string png = PngWriter::Indexed(rgba, c.w, c.h);
        // A PNG starts with 8 signature bytes, 8 of chunk length and type, then 4 each for width
        // and height, which puts the bit depth at 24 and the colour type at 25. The size check
        // keeps both reads in range.
        ASSERT_GT(png.size(), 26u) << c.name;
        EXPECT_EQ(png[25], c.colourType) << c.name;
        EXPECT_EQ(png[24], c.bitDepth) << c.name;
        EXPECT_EQ(PngWriter::Indexed(rgba, c.w, c.h), png) << c.name << ": the same pixels give the same bytes";
        auto canvas = Raster::Decode(png);
        ASSERT_TRUE(canvas) << c.name;
        ASSERT_EQ(canvas->W(), c.w);
        ASSERT_EQ(canvas->H(), c.h);
        int worst = 0;
        std::vector<bool> alphas(256, false);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * c.w + x) * 4];
                uint32_t got = canvas->Pixel(x, y);
                alphas[got >> 24] = true;
                // Clear, faint (mask) and drawn pixels never cross over.
                if (p[3] <= PngWriter::kExactAlpha) {
                    EXPECT_EQ(got >> 24, p[3]) << c.name << " at " << x << "," << y;
                } else {
                    EXPECT_GT(got >> 24, static_cast<uint32_t>(PngWriter::kExactAlpha)) << c.name << " at " << x << "," << y;
                }
                for (int k = 0; k < 4; ++k) {
                    // Pixel returns premultiplied colour with alpha in the top byte, then red,
                    // green and blue, so k = 0 shifts by 16 and k = 2 by 0. The wanted colour is
                    // premultiplied with rounding: 230 at alpha 16 is (3680 + 127) / 255 = 14.
                    int want = k == 3 ? p[3] : (p[k] * p[3] + 127) / 255;
                    int have = static_cast<int>((got >> (k == 3 ? 24 : 16 - 8 * k)) & 255);
                    worst = std::max(worst, std::abs(want - have));
                }
            }
        EXPECT_LE(worst, c.maxError) << c.name;
        EXPECT_GE(std::count(alphas.begin(), alphas.end(), true), c.alphaSteps) << c.name << ": the edge lost its steps";
    }
}

// Clips keep their exact length (a loop has no gap), sound like what was encoded, and encode
// to the same bytes every time.
TEST(VorbisCodecTest, ClipsKeepTheirLengthAndTheirSound) {
    // Vorbis blocks are powers of two long, so neither length fills whole blocks and the exact
    // count depends on trimming the end.
    for (size_t frames : {size_t{1543}, size_t{22050}}) {
        std::vector<float> samples(frames);
        for (size_t i = 0; i < frames; ++i) samples[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 440 * i / 22050.0));
        std::string ogg = VorbisCodec::Encode(samples, 22050);
        ASSERT_FALSE(ogg.empty());
        EXPECT_EQ(VorbisCodec::Encode(samples, 22050), ogg);
        // The Vorbis headers weigh most on a short clip, so only the long one is held to a size:
        // 22050 * 2 / 4 = 11025 bytes.
        if (frames > 10000) {
            EXPECT_LT(ogg.size(), frames * 2 / 4) << "a quarter of 16-bit PCM";
        }
        auto decoded = VorbisCodec::Decode(ogg);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->channels, 1);
        EXPECT_EQ(decoded->rate, 22050);
        ASSERT_EQ(decoded->Frames(), frames);
        double signal = 0, error = 0;
        for (size_t i = 0; i < frames; ++i) {
            // The input lies in -1 to 1 and the decoded samples are on a 16-bit scale, so 0.5 is
            // compared as 16383.5.
            double want = samples[i] * 32767.0, got = decoded->samples[i];
            signal += want * want;
            error += (want - got) * (want - got);
        }
        // The floor of 1.0 avoids dividing by zero on a perfect match. 30 dB means the error holds
        // less than a thousandth of the signal's energy.
        EXPECT_GT(10 * std::log10(signal / std::max(error, 1.0)), 30.0) << frames << " frames (signal to noise, dB)";
    }
    EXPECT_FALSE(VorbisCodec::Decode("OggS but nothing after it"));
    EXPECT_FALSE(VorbisCodec::Decode("RIFF....WAVEfmt "));
    EXPECT_TRUE(VorbisCodec::Encode({}, 22050).empty());
}

TEST(SoundSynthTest, NotesAndClips) {
    EXPECT_DOUBLE_EQ(SoundSynth::NoteFrequency("A4"), 440.0);
    // C5 lies three semitones above A4: 440 * 2^(3/12) = 523.25. Text that names no note gives a
    // frequency of 0.
    EXPECT_NEAR(SoundSynth::NoteFrequency("C5"), 523.25, 0.01);
    EXPECT_NEAR(SoundSynth::NoteFrequency("C#5"), 554.37, 0.01);
    EXPECT_EQ(SoundSynth::NoteFrequency("H2"), 0.0);
    EXPECT_EQ(SoundSynth::NoteFrequency("-"), 0.0);

    std::vector<std::string> errors;
    Json clip = Json::parse(R"({"gain": 0.5, "events": [{"wave": "sine", "f": 440, "d": 0.1, "r": 0.1}]})");
    auto samples = SoundSynth::Render(clip, errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(samples.size(), static_cast<size_t>(0.2 * SoundSynth::kRate));
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.5f, 1e-4);
    EXPECT_EQ(samples.back(), 0.0f);  // the tail fades to silence

    // Cleared so that the count below concerns this clip alone: C4 passes and X9 is reported by
    // itself.
    errors.clear();
    SoundSynth::Render(Json::parse(R"({"tracks": [{"notes": "C4/1 X9/1"}]})"), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "bad note \"X9\"");
}

}  // namespace
}  // namespace vestara::content
