// The art pipeline's pieces: template expansion, colour tones, the palette PNG writer and the
// sound synthesiser.
#include <algorithm>
#include <cmath>

#include "ToolsTestSupport.h"
#include "vestara-content/Color.h"
#include "vestara-content/PngWriter.h"
#include "vestara-content/Raster.h"
#include "vestara-content/SoundSynth.h"
#include "vestara-content/Template.h"

namespace vestara::content {
namespace {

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
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(back[i + k], rgba[i + k], 2) << palette << " at " << i / 4;
        }
    }
}

TEST(SoundSynthTest, NotesAndClips) {
    EXPECT_DOUBLE_EQ(SoundSynth::NoteFrequency("A4"), 440.0);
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

    errors.clear();
    SoundSynth::Render(Json::parse(R"({"tracks": [{"notes": "C4/1 X9/1"}]})"), errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "bad note \"X9\"");
}

}  // namespace
}  // namespace vestara::content
