// The driver on the player profile: from the profile object once it exists, else from the
// preference store as the profile would load it.
#include <gtest/gtest.h>

#include "app/driver/DriverFixture.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/common/CurrencyBar.h"
#include "game/common/ParabolaController.h"
#include "game/shell/GameManager.h"

namespace vestara {
namespace {

class ProfileCommandsTest : public testing::DriverFixture {
protected:
    void SetUp() override { runtime.prefs = prefs.get(); }
};

TEST_F(ProfileCommandsTest, BeforeTheMenuTheStoreAnswersWithTheStartingBalances) {
    json a = Ask("profile");
    EXPECT_EQ(a, (json{{"ok", true}, {"source", "store"}, {"cash", 1000}, {"gems", 10}, {"level", 0}, {"name", ""}, {"avatar", 0}, {"flies", json::array()}}));
    prefs->SetInt("cur_cash", 250);
    prefs->SetInt("cur_gem", 3);
    prefs->SetInt("cur_level", 7);
    prefs->SetString("PLAYER_NAME", "Ada");
    prefs->SetInt("AVATAR_ID", 2);
    a = Ask("profile");
    EXPECT_EQ(a, (json{{"ok", true}, {"source", "store"}, {"cash", 250}, {"gems", 3}, {"level", 7}, {"name", "Ada"}, {"avatar", 2}, {"flies", json::array()}}));
    ExpectError("profile now", "profile takes nothing more");
}

TEST_F(ProfileCommandsTest, OnceTheProfileExistsItAnswers) {
    prefs->SetInt("cur_cash", 250);
    prefs->SetString("PLAYER_NAME", "Ada");
    GameManager* profile = runtime.CreateNode("GameManager")->Add<GameManager>();
    runtime.Tick(1.0 / 60);
    profile->softCurrencyChanged(400);  // a payment not yet seen anywhere else
    json a = Ask("profile");
    EXPECT_EQ(a["source"], "profile");
    EXPECT_EQ(a["cash"], 400);
    EXPECT_EQ(a["gems"], profile->hardCurrency);
    EXPECT_EQ(a["name"], "Ada");
    EXPECT_EQ(a["level"], profile->trophies);

    // A reward coin on its way to the cash bar.
    Node* canvas = runtime.CreateNode("canvas");
    canvas->Rect();
    Node* bar = canvas->CreateChild("softBar");
    bar->CreateChild("icon")->Rect();
    bar->CreateChild("txt")->Add<UIText>();
    ASSERT_NE(CurrencyBar::Attach(*bar, Currency::Soft), nullptr);
    ASSERT_NE(ParabolaController::Launch(*bar, Currency::Soft, 120, "normal_result"), nullptr);
    json flies = Ask("profile")["flies"];
    ASSERT_EQ(flies.size(), 1u) << flies.dump();
    EXPECT_EQ(flies[0]["type"], "SOFT");
    EXPECT_EQ(flies[0]["value"], 120);
    EXPECT_EQ(flies[0]["placement"], "normal_result");
}

}  // namespace
}  // namespace vestara
