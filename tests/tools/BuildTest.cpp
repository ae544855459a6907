// Building a tiny source tree: the same sources give the same bytes, item positions are the
// centres of the cropped pictures (in 4x pixels for the 4x categories), back layers share
// their item's crop, and pictures the game masks with carry their mask region.
#include <cmath>

#include "ToolsTestSupport.h"
#include "vestara-content/Builder.h"
#include "vestara-content/ItemRenderer.h"
#include "vestara-content/Raster.h"
#include "vestara-content/VorbisCodec.h"

namespace vestara::content {
namespace {

namespace fs = std::filesystem;
using testing::ReadJsonFile;
using testing::TempDir;

const fs::path kTiny = fs::path(VESTARA_TEST_DATA) / "content/tiny";

bool Build(const fs::path& out, Report& report, unsigned jobs) {
    BuildOptions options;
    options.source = kTiny;
    options.out = out;
    options.jobs = jobs;
    return Builder(options).Run(report);
}

Json FindItem(const Json& catalogue, int id) {
    for (const auto& list : catalogue["types"])
        for (const auto& it : list["items"])
            if (it["id"] == id) return it;
    return Json();
}

TEST(BuildTest, SameSourcesGiveTheSameBytes) {
    TempDir a, b;
    Report ra, rb;
    ASSERT_TRUE(Build(a.Path(), ra, 1)) << ra.Text();
    ASSERT_TRUE(Build(b.Path(), rb, 4)) << rb.Text();
    auto filesA = ListFiles(a.Path()), filesB = ListFiles(b.Path());
    ASSERT_EQ(filesA, filesB);
    ASSERT_FALSE(filesA.empty());
    for (const auto& f : filesA) EXPECT_EQ(ReadFile(a.Path() / f), ReadFile(b.Path() / f)) << f;
}

TEST(BuildTest, PositionsAreTheCentresOfTheCroppedPictures) {
    TempDir out;
    Report report;
    ASSERT_TRUE(Build(out.Path(), report, 0)) << report.Text();
    Json cat = ReadJsonFile(out.Path() / "pack/text/topic_1.json");
    // Lists come in category order, whatever order the source gives.
    ASSERT_EQ(cat["types"][0]["type"], 1);
    ASSERT_EQ(cat["types"][1]["type"], 12);

    struct Case {
        int id;
        double x, y;
        int w, h;
        const char* picture;
    };
    const Case cases[] = {
        {1001, 125, 230, 50, 60, "pack/bytes/uploads/item/1001.png"},      // a 50 x 60 box at (100, 200)
        {12001, 500, 920, 200, 240, "pack/bytes/uploads/item/12001.png"},  // the same box, drawn at 4x
        {1002, 125, 225, 70, 70, "server/cdn/uploads/item/1002.png"},      // front and back share one crop
        {32001, 320, 155, 80, 110, "pack/bytes/uploads/item/32001.png"},   // a hat: its drawing and the mask region under it
        {32002, 320, 110, 40, 20, "pack/bytes/uploads/item/32002.png"},    // the head marker: the drawing alone
    };
    for (const auto& c : cases) {
        Json it = FindItem(cat, c.id);
        ASSERT_FALSE(it.is_null()) << c.id;
        EXPECT_DOUBLE_EQ(it["pos_x"].get<double>(), c.x) << c.id;
        EXPECT_DOUBLE_EQ(it["pos_y"].get<double>(), c.y) << c.id;
        auto bytes = ReadFile(out.Path() / c.picture);
        ASSERT_TRUE(bytes) << c.picture;
        auto info = Raster::Probe(*bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->width, c.w) << c.id;
        EXPECT_EQ(info->height, c.h) << c.id;
    }
    Json back = FindItem(cat, 1002);
    EXPECT_EQ(back["thumb_top"], "uploads/item/1002_back.png.bytes");
    EXPECT_EQ(FindItem(cat, 1001)["thumb_top"], "");
    auto backInfo = Raster::Probe(*ReadFile(out.Path() / "server/cdn/uploads/item/1002_back.png"));
    ASSERT_TRUE(backInfo);
    EXPECT_EQ(backInfo->width, 70);
    // Event-only pictures are served but not shipped.
    EXPECT_FALSE(fs::exists(out.Path() / "pack/bytes/uploads/item/1002.png"));
    EXPECT_TRUE(fs::exists(out.Path() / "pack/bytes/uploads/item/thumb/1001.png"));
}

// The hat's mask region (280..360 x 110..210) lies under its drawing (300..340 x 100..120) in
// pixels the game's masks take and the eye does not; the thumbnail frames the drawing alone.
TEST(BuildTest, AMaskRegionIsFaintPixelsUnderTheDrawing) {
    TempDir out;
    Report report;
    ASSERT_TRUE(Build(out.Path(), report, 0)) << report.Text();
    auto bytes = ReadFile(out.Path() / "pack/bytes/uploads/item/32001.png");
    ASSERT_TRUE(bytes);
    auto picture = Raster::Decode(*bytes);
    ASSERT_TRUE(picture);
    struct Case {
        int x, y;  // design px; the picture starts at (280, 100)
        int alpha;
        const char* where;
    };
    const Case cases[] = {
        {320, 105, 255, "the drawing"},
        {320, 115, 255, "the drawing over the mask region"},
        {285, 150, ItemRenderer::kMaskAlpha, "the mask region"},
        {359, 209, ItemRenderer::kMaskAlpha, "the mask region's last pixel"},
        {285, 105, 0, "beside the drawing, above the mask region"},
    };
    for (const auto& c : cases) EXPECT_EQ(picture->Alpha(c.x - 280, c.y - 100), c.alpha) << c.where;
    EXPECT_EQ(ReadFile(out.Path() / "pack/bytes/uploads/item/thumb/32001.png"),
              ReadFile(out.Path() / "pack/bytes/uploads/item/thumb/32002.png"));
}

TEST(BuildTest, WritesTextsSoundsSpritesAndTheServerTree) {
    TempDir out;
    Report report;
    ASSERT_TRUE(Build(out.Path(), report, 0)) << report.Text();
    const fs::path p = out.Path();
    for (const char* f : {"pack/settings.json", "pack/text/tasks.json", "pack/text/topics.json", "pack/text/gift_box.json",
                          "pack/text/sample_names.json", "pack/text/generator_names.json", "pack/text/sorting_layers.json",
                          "pack/sprites/tiny_box.png", "pack/sounds/sfx_tap.ogg", "pack/sounds/bgm_home.ogg",
                          "pack/bytes/uploads/item/black.png", "pack/bytes/uploads/item/item_head.png",
                          "server/export/topic_1.json", "server/export/tasks.json", "server/api/event/7",
                          "server/scenarios/live.json"})
        EXPECT_TRUE(fs::exists(p / f)) << f;
    EXPECT_EQ(ReadJsonFile(p / "pack/text/generator_names.json").size(), 4u);
    EXPECT_EQ(ReadJsonFile(p / "pack/text/sorting_layers.json"), Json::parse(R"(["Default","UI"])"));

    // Published event dates are tokens the backend fills with its epoch.
    Json scen = ReadJsonFile(p / "server/scenarios/live.json");
    std::string mode = scen["parameters"]["event_mode_ver3"].get<std::string>();
    EXPECT_NE(mode.find("\"start_date\":\"${T0-3600}\""), std::string::npos) << mode;
    EXPECT_NE(mode.find("\"end_date\":\"${T0+86400}\""), std::string::npos) << mode;
    EXPECT_EQ(scen["parameters"]["country_filter"], "VN");

    // The leaderboard: 100 rivals with a score per day (at least 7 days), never falling.
    Json board = ReadJsonFile(p / "server/api/event/7");
    const Json& lines = board["data"]["leader_boards"];
    ASSERT_EQ(lines.size(), 100u);
    for (const auto& l : lines) {
        ASSERT_EQ(l["scores"].size(), 7u);
        for (size_t d = 1; d < 7; ++d) EXPECT_GE(l["scores"][d].get<int>(), l["scores"][d - 1].get<int>() + 240);
        EXPECT_FALSE(l["isPlayer"].get<bool>());
    }

    // Music loops to its exact length: 2 s of mono at 22050 Hz.
    auto ogg = ReadFile(p / "pack/sounds/bgm_home.ogg");
    ASSERT_TRUE(ogg);
    auto music = VorbisCodec::Decode(*ogg);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->channels, 1);
    EXPECT_EQ(music->rate, 22050);
    EXPECT_EQ(music->Frames(), 2u * 22050u);
}

// Prefabs in area folders keep their folder in the pack: "shop/offer" nests "common/popup".
TEST(BuildTest, UiPrefabsAreCopiedWithTheirAreaFolders) {
    TempDir out;
    Report report;
    ASSERT_TRUE(Build(out.Path(), report, 0)) << report.Text();
    for (const char* f : {"ui/common/popup.json", "ui/shop/offer.json"})
        EXPECT_EQ(ReadFile(out.Path() / "pack" / f), ReadFile(kTiny / f)) << f;
}

TEST(BuildTest, ABrokenSourceFailsTheBuildAndNamesTheFile) {
    struct Case {
        const char* item;
        const char* expect;
    };
    const Case cases[] = {
        {R"({"id": 1, "type": 1, "art": {"t": "nothing"}})", "records/items.json: item 1: art: no template \"nothing\""},
        {R"({"id": 2, "type": 32, "art": {"t": "box"}})", "item 2: art: head-wear without the head marker needs a mask pass"},
        {R"({"id": 3, "type": 4, "art": {"t": "box"}, "marker": "black"})", "item 3: art: marked shoes need a mask pass"},
    };
    for (const auto& c : cases) {
        TempDir src, out;
        fs::copy(kTiny, src.Path(), fs::copy_options::recursive);
        ASSERT_TRUE(WriteFile(src.Path() / "records/items.json", std::string(R"({"items": [)") + c.item + "]}"));
        BuildOptions options;
        options.source = src.Path();
        options.out = out.Path();
        Report report;
        EXPECT_FALSE(Builder(options).Run(report)) << c.item;
        EXPECT_NE(report.Text().find(c.expect), std::string::npos) << report.Text();
    }
}

}  // namespace
}  // namespace vestara::content
