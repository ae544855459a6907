// Rate-us, more games, the photo and share, the social links and customer care through the real
// game: the prompt once after the win that reaches its level, with its events and the store page;
// the more-games button from its level with its pages and link; offscreen, a photo of the real
// render in the user's pictures folder; headless, the links, the web page and a support request
// recorded and kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/DriverProcess.h"
#include "io/ImageCodec.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

const std::string kScreen = "GamePlay/gameplay/rayCast/";

size_t Count(const json& events, const std::string& name) {
    size_t n = 0;
    for (const json& e : events) n += e["name"] == name ? 1 : 0;
    return n;
}

std::vector<std::string> Args(const TempDir& data, const std::string& mode) {
    return {VESTARA_BINARY, mode, "--drive", "--data-dir", data.Str(), "--content", VESTARA_CONTENT, "--seed", "5",
            "--time", "1798300000", "--server", "http://127.0.0.1:1"};
}

// Runs the commands; false (a failure recorded) at the first one that fails.
bool Play(DriverProcess& game, const std::vector<std::string>& script) {
    for (const std::string& command : script) {
        json answer = game.Ask(command);
        if (answer["ok"] != true) {
            ADD_FAILURE() << command << ": " << answer.dump() << "\n" << game.Stderr();
            return false;
        }
    }
    return true;
}

// A won match from the home screen to its result's end (the prompt's turn).
bool WinAMatch(DriverProcess& game) {
    return Play(game, {"until MainMenu/home 20", "step 1", "match 31", "step 2", "tap " + kScreen + "popupTask/content/btnClose",
               "step 1", "wear 1002", "wear 4001", "wear 12001", "wear 1002", "judge win", "tap btnSubmit", "step 1", "tap btnConfirmSubmit",
               "until popupResult 60", "step 2.5", "tap " + kScreen + "popupResult/content/body/btnClose", "step 4"});
}

void Prepare(const TempDir& data) {
    // The result goes straight on (no gift box); the prompt comes at level 3.
    std::ofstream(data / "remote_config.json") << R"({"parameters":{"show_gift_result":"0","level_show_rate_panel":"3"}})";
}

TEST(SocialE2e, TheRatePromptShowsOnceAfterTheWinThatReachesItsLevel) {
    TempDir data;
    Prepare(data);
    DriverProcess game(Args(data, "--headless"), std::chrono::milliseconds(60000));
    ASSERT_TRUE(Play(game, {"until consentAccept 5", "tap consentAccept", "until MainMenu/home 20", "pref set IS_TUT_DONE int 1",
               "pref set FIRST_TIME_PLAYGAME int 1", "pref set cur_level int 2"}));
    ASSERT_TRUE(WinAMatch(game));
    // Level 3 also unlocks the wheel: its announcement comes first, the prompt after it.
    EXPECT_EQ(game.Ask("node " + kScreen + "rateUs")["shown"], false);
    ASSERT_TRUE(Play(game, {"tap GamePlay/gameplay/roadMapRewardPopup/popupDailySpin/content/btnConfirm", "step 1"}));
    json social = game.Ask("social");
    ASSERT_EQ(social["rate_us"]["step"], "popupRateStep1") << social.dump();
    ASSERT_TRUE(Play(game, {"tap " + kScreen + "rateUs/popupRateStep1/btnYes", "step 1", "tap " + kScreen + "rateUs/popupRateStep2/btnRate",
               "step 1"}));
    json events = game.Ask("events")["events"];
    EXPECT_EQ(Count(events, "rate_show_do_you_like"), 1u);
    EXPECT_EQ(Count(events, "rate_yes_like"), 1u);
    EXPECT_EQ(Count(events, "rate_5star"), 1u);
    json device = game.Ask("device");
    EXPECT_EQ(device["urls"], json::array({"https://play.example.com/store/apps/details?id=com.vestara.game"}));
    EXPECT_EQ(game.Ask("social")["rate_us"]["shown"], false);

    // The next win (level 3 to 4) does not ask again.
    ASSERT_TRUE(Play(game, {"tap " + kScreen + "bottomButton/btnHome"}));
    ASSERT_TRUE(WinAMatch(game));
    EXPECT_EQ(game.Ask("pref get cur_level")["value"], 4);
    EXPECT_EQ(game.Ask("social")["rate_us"]["shown"], false);
    EXPECT_EQ(Count(game.Ask("events")["events"], "rate_show_do_you_like"), 0u);
    ASSERT_TRUE(Play(game, {"quit"}));
}

TEST(SocialE2e, MoreGamesFromItsLevelTheSocialPageAndASupportRequestHeadless) {
    TempDir data;
    DriverProcess game(Args(data, "--headless"), std::chrono::milliseconds(60000));
    ASSERT_TRUE(Play(game, {"until consentAccept 5", "tap consentAccept", "until MainMenu/home 20", "pref set IS_TUT_DONE int 1",
               "pref set FIRST_TIME_PLAYGAME int 1", "step 1"}));
    EXPECT_EQ(game.Ask("social")["more_games"]["button"], false) << "the shipped catalogue starts at level 5";
    ASSERT_TRUE(Play(game, {"pref set cur_level int 5", "scene load MainMenu", "step 2"}));
    json more = game.Ask("social")["more_games"];
    ASSERT_EQ(more["button"], true) << more.dump();
    ASSERT_TRUE(Play(game, {"tap btnMoreGame", "step 1", "tap btnNext", "step 1"}));
    more = game.Ask("social")["more_games"];
    EXPECT_EQ(more["pages"], 3);
    EXPECT_EQ(more["page"], 1);
    EXPECT_EQ(more["previous"], true);
    ASSERT_TRUE(Play(game, {"tap btnDownload", "tap MainMenu/home/popupMoreGames/content/btnClose", "step 1"}));
    EXPECT_EQ(game.Ask("device")["urls"], json::array({"https://links.example.com/cake-studio"}));

    // The fan page: the app's link is refused on this platform, the web page follows.
    ASSERT_TRUE(Play(game, {"tap btnFanPage", "step 0.6"}));
    json device = game.Ask("device");
    EXPECT_EQ(device["webview"]["url"], "https://www.facebook.com/vestaragame") << device.dump();
    EXPECT_EQ(device["webview"]["open"], true);
    EXPECT_EQ(game.Ask("social")["webview_panel"], true);
    ASSERT_TRUE(Play(game, {"tap MainMenu/home/webviewPanel/header/btnClose", "step 0.2", "tap btnFeedback", "step 1"}));
    EXPECT_EQ(game.Ask("social")["support_form"], true);
    ASSERT_TRUE(Play(game, {"text MainMenu/popupSupport/content/field The shop took my gems twice", "tap MainMenu/popupSupport/content/btnSend"}));
    device = game.Ask("device");
    ASSERT_EQ(device["support"]["outbox"].size(), 1u) << device.dump();
    EXPECT_TRUE(fs::exists(data / "files" / device["support"]["outbox"][0].get<std::string>()));
    ASSERT_TRUE(Play(game, {"quit"}));
}

TEST(SocialE2e, OffscreenAPhotoOfTheRenderedLookLandsInThePicturesFolder) {
    TempDir data, pictures;
    Prepare(data);
    DriverProcess game(Args(data, "--offscreen"), std::chrono::milliseconds(60000),
                       {"XDG_PICTURES_DIR=" + pictures.Str(), "ASAN_OPTIONS=detect_leaks=0"});
    auto first = game.Ask("until consentAccept 5");
    if (first["ok"] != true) GTEST_SKIP() << "the game cannot draw offscreen here: " << game.Stderr();
    ASSERT_TRUE(Play(game, {"tap consentAccept", "until MainMenu/home 20", "pref set IS_TUT_DONE int 1",
               "pref set FIRST_TIME_PLAYGAME int 1", "pref set cur_level int 0"}));
    ASSERT_TRUE(WinAMatch(game));  // to level 1, whose cash prize waits on the road map: no popup
    // The gallery refused for good: the attention popup sends the player to the app's settings,
    // where it is allowed; back in the game the photo is taken.
    ASSERT_TRUE(Play(game, {"device gallery never", "tap " + kScreen + "bottomButton/btnCamera", "step 0.6"}));
    EXPECT_EQ(game.Ask("social")["photo"]["attention"], true);
    ASSERT_TRUE(Play(game, {"tap " + kScreen + "popupAttention/content/btnSecond", "step 0.5"}));
    EXPECT_EQ(game.Ask("device")["app_settings"], 1);
    ASSERT_TRUE(Play(game, {"device gallery granted", "focus off", "focus on", "step 1"}));
    json photo = game.Ask("social")["photo"];
    EXPECT_EQ(photo["result"], "Image saved") << photo.dump() << game.Stderr();
    EXPECT_EQ(photo["photos"], 1);
    json device = game.Ask("device");
    ASSERT_EQ(device["gallery"]["saved"].size(), 1u) << device.dump();
    const fs::path saved = device["gallery"]["saved"][0].get<std::string>();
    EXPECT_EQ(saved.parent_path(), pictures / "Vestara");
    EXPECT_EQ(saved.filename().string().rfind("Vestara - 1798300", 0), 0u) << saved;
    std::ifstream in(saved, std::ios::binary);
    auto image = ImageCodec::Decode(std::string((std::istreambuf_iterator<char>(in)), {}));
    ASSERT_TRUE(image) << saved;
    EXPECT_GT(image->width, 100);

    ASSERT_TRUE(Play(game, {"tap " + kScreen + "popupPhotoResult/content/btnOk", "step 1"}));
    EXPECT_EQ(game.Ask("social")["photo"]["camera"], false) << "one photo a match";
    ASSERT_TRUE(Play(game, {"tap " + kScreen + "bottomButton/btnShare", "step 1"}));
    device = game.Ask("device");
    EXPECT_EQ(device["shares"].size(), 1u);
    EXPECT_EQ(game.Ask("pref get SHARE_XXX_TIME")["value"], 1);
    EXPECT_TRUE(fs::exists(pictures / "Vestara" / "Vestara - shared img.png"));
    ASSERT_TRUE(Play(game, {"quit"}));
}

}  // namespace
}  // namespace vestara::testing
