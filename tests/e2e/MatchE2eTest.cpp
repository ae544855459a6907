// The match scene through the real game: `match TASK_ID` sets up a match and opens "GamePlay" with
// both models in their default look; offscreen, its screenshot shows the player's model and not yet
// the competitor's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "e2e/MatchPack.h"
#include "io/ImageCodec.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Opens matches in the real game and checks the scene twice over: by asking for its nodes, and by
// probing the colours of a screenshot. MatchDir gives each test a temporary folder with a small
// pack built by MatchPack, whose known colours make the probes possible, and a data folder beside
// it. It must outlive the game started on it, since its destructor removes both. The last test
// takes only the data folder from it and runs on the shipped content.
class MatchDir {
public:
    MatchDir() {
        std::string pattern = (fs::temp_directory_path() / "vestara-match-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so the pattern is a
        // writable string and is copied to path_ only afterwards.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
        std::ifstream in(fs::path(VESTARA_CONTENT) / "settings.json", std::ios::binary);
        std::string settings((std::istreambuf_iterator<char>(in)), {});
        // When the shipped settings cannot be read the text is empty, and an empty JSON object
        // stands in so that the pack still gets valid settings.
        MatchPack::Build(path_ / "pack", fs::path(VESTARA_CONTENT) / "ui", settings.empty() ? "{}" : settings);
    }
    ~MatchDir() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::vector<std::string> Args(const char* mode) const {
        return {VESTARA_BINARY, mode,     "--drive", "--data-dir", (path_ / "data").string(), "--content",
                (path_ / "pack").string(), "--seed", "1",       "--time",     "1700000000"};
    }
    fs::path operator/(const char* rel) const { return path_ / rel; }

private:
    fs::path path_;
};

TEST(MatchE2e, MatchOpensTheMatchSceneWithBothModelsDressed) {
    MatchDir dir;
    DriverProcess game(dir.Args("--headless"));
    ASSERT_TRUE(game.Started());
    json match = game.Ask("match 31");
    ASSERT_EQ(match["ok"], true) << match.dump() << game.Stderr();
    EXPECT_EQ(match["scene"], "GamePlay");
    EXPECT_EQ(match["task"], 31);
    EXPECT_EQ(match["topic"], 3);
    EXPECT_EQ(match["mode"], "normal");
    EXPECT_EQ(match["defaults"], true);

    json hair = game.Ask("node GamePlay/gameplay/transformPlayer/slots/slot9");
    EXPECT_EQ(hair["sprite"], "default_0") << hair.dump();
    EXPECT_EQ(hair["layer"], "DressUp");
    EXPECT_EQ(hair["order"], 66);
    // Both models wear the same default hair, and the layer is what tells them apart: DressUp for
    // the player, Bot Competitor for the other.
    json rival = game.Ask("node GamePlay/gameplay/transformCompetitor/slots/slot9");
    EXPECT_EQ(rival["sprite"], "default_0");
    EXPECT_EQ(rival["layer"], "Bot Competitor");
    EXPECT_EQ(game.Ask("node GamePlay/gameplay/transformCompetitor/modelSprite")["sprite"], "default_model");
    EXPECT_EQ(game.Ask("find GamePlay/gameplay/transformPlayer/slots/slot*")["paths"].size(), 33u);
    EXPECT_EQ(game.Ask("node GamePlay/gameplay/transformPlayer/slots/slot1")["shown"], false);  // in its dress

    json missing = game.Ask("match 99");
    EXPECT_EQ(missing["ok"], false);
    EXPECT_EQ(missing["error"], "no task 99");
    json event = game.Ask("match event 101");  // nothing published: no events
    EXPECT_EQ(event["error"], "no event 101");
    // An argument that is neither a number nor an event is refused as well.
    EXPECT_EQ(game.Ask("match soon")["ok"], false);
    EXPECT_EQ(game.Ask("scene")["scene"], "GamePlay");  // failures change nothing

    EXPECT_EQ(game.Ask("quit")["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST(MatchE2e, TheScreenshotShowsThePlayerAndNoCompetitorBeforeSubmit) {
    MatchDir dir;
    DriverProcess game(dir.Args("--offscreen"));
    ASSERT_TRUE(game.Started());
    // Send and ReadLine are used apart here so that a missing reply can be seen and turned into a
    // skip on machines that cannot draw.
    ASSERT_TRUE(game.Send("match 31"));
    auto line = game.ReadLine();
    if (!line) GTEST_SKIP() << "the game cannot draw offscreen here: " << game.Stderr();
    json match = json::parse(*line, nullptr, false);
    ASSERT_EQ(match["ok"], true) << *line << game.Stderr();
    const std::string file = (dir / "gameplay.png").string();
    json shot = game.Ask("screenshot " + file);
    // A game that answers but cannot take the picture also skips the test, so only a finished
    // screenshot is judged.
    if (shot["ok"] != true) GTEST_SKIP() << "no offscreen renderer here: " << shot.dump();
    EXPECT_EQ(game.Ask("quit")["ok"], true);
    game.Wait();

    std::ifstream in(file, std::ios::binary);
    auto image = ImageCodec::Decode(std::string((std::istreambuf_iterator<char>(in)), {}));
    ASSERT_TRUE(image);
    // Design pixels to screenshot pixels (the canvas fills the picture).
    auto at = [&](float x, float y) {
        // In a 375 by 667 picture the design point 491, 500 becomes column 245 (245.5 cut down)
        // and row 250.
        int px = static_cast<int>(x * image->width / 750.f), py = static_cast<int>(y * image->height / 1334.f);
        // Pixels lie row by row at four bytes each. The row is widened to size_t first so that the
        // product is not worked out in int.
        const uint8_t* p = &image->rgba[(static_cast<size_t>(py) * image->width + px) * 4];
        // Red, green and blue are packed as 0xRRGGBB to compare with the MatchPack colours; alpha
        // is left out.
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    // Each channel may differ by up to 8, so 0x80 matches 0x88 but not 0x89. Comparing the packed
    // numbers directly would weigh a step in red 65536 times as much as one in blue.
    auto near = [](uint32_t a, uint32_t b) {
        for (int shift : {16, 8, 0})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
        return true;
    };
    // The first four points must show the backdrop and the player's parts; the last two must show
    // bare backdrop where the competitor would otherwise cover it.
    struct Probe {
        const char* what;
        float x, y;
        uint32_t colour;
    } probes[] = {
        {"backdrop", 100, 100, MatchPack::kBackdrop},
        {"player, left of its body", 330, 700, MatchPack::kLeft},
        {"player's hair over its head", 375, 200, MatchPack::kHair},
        {"player's right arm", 491, 500, MatchPack::kRight},
        // The competitor waits out of sight until the look is submitted.
        {"no competitor left of its body", 540, 659, MatchPack::kBackdrop},
        {"no competitor right of its body", 595, 659, MatchPack::kBackdrop},
    };
    for (const auto& p : probes) {
        uint32_t c = at(p.x, p.y);
        EXPECT_TRUE(near(c, p.colour)) << p.what << ": " << std::hex << c << " instead of " << p.colour;
    }
}

TEST(MatchE2e, AShippedTaskOpensWithTheShippedModel) {
    std::ifstream in(fs::path(VESTARA_CONTENT) / "text" / "tasks.json", std::ios::binary);
    json tasks = json::parse(std::string((std::istreambuf_iterator<char>(in)), {}), nullptr, false);
    // Parsing without exceptions turns a missing or broken file into a value that is not an
    // object, so both cases end in the skip.
    if (!tasks.is_object() || !tasks.contains("tasks")) GTEST_SKIP() << "the built pack has no task list";
    // Zero stands for no task found and is checked after the loop.
    int task = 0;
    for (const json& t : tasks["tasks"])
        if (t.value("category_id", 0) == 1) {
            // The first task of category 1 is taken from the pack itself, so no shipped task id is
            // fixed in the test.
            task = t.value("id", 0);
            break;
        }
    ASSERT_NE(task, 0);
    MatchDir dir;
    DriverProcess game({VESTARA_BINARY, "--headless", "--drive", "--data-dir", (dir / "data").string(), "--content",
                        VESTARA_CONTENT, "--seed", "1", "--time", "1700000000"});
    ASSERT_TRUE(game.Started());
    json match = game.Ask("match " + std::to_string(task));
    ASSERT_EQ(match["ok"], true) << match.dump() << game.Stderr();
    EXPECT_EQ(match["defaults"], true);
    for (const char* model : {"transformPlayer", "transformCompetitor"}) {
        std::string base = std::string("GamePlay/gameplay/") + model;
        EXPECT_EQ(game.Ask("node " + base + "/modelSprite")["sprite"], "default_model") << model;
        // The expected number of slots is read from the pack's list of types, one slot for each,
        // unlike the fixed 33 of the built pack.
        EXPECT_EQ(game.Ask("find " + base + "/slots/slot*")["paths"].size(), tasks["types"].size()) << model;
        // Only the presence of a sprite entry is checked, not which sprite it names.
        EXPECT_TRUE(game.Ask("node " + base + "/slots/slot0").contains("sprite")) << model;  // the dress cover
    }
    EXPECT_EQ(game.Ask("quit")["ok"], true);
}

}  // namespace
}  // namespace vestara::testing
