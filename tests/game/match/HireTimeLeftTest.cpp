// The countdown on a hired item's cell: its text within a day, and the end of the hire when it
// reaches zero during a match.
#include "game/match/HireTimeLeft.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/match/GameController.h"
#include "game/match/MatchTestSupport.h"
#include "game/shell/PlayerPrefsX.h"

namespace vestara {
namespace {

using testing::Id;

TEST(HireTimeLeft, ShowsHoursWithinADayAndMinutes) {
    struct Case {
        int64_t seconds;
        const char* shown;
    } cases[] = {
        {2 * 3600 + 5 * 60, "02:05"},
        {26 * 3600 + 5 * 60, "02:05"},
        {23 * 3600 + 59 * 60 + 59, "23:59"},
        {59, "00:00"},
        {24 * 3600, "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(HireTimeLeft::Format(c.seconds), c.shown) << c.seconds;
}

// A hire running out on screen: the cell counts down, then the hire ends and the item costs its
// old price again, and the countdown switches itself off.
TEST(HireTimeLeft, AtZeroTheHireEndsAndTheCountdownStops) {
    ::vestara::testing::LogCatcher quiet;
    auto prefs = Prefs::Open(":memory:");
    testing::MatchScene scene(*prefs);
    Runtime& runtime = scene.runtime;
    runtime.GetClock().SetDeviceUtc(1714602600);  // 2024-05-01 22:30:00 (local = UTC)
    Item hired;
    hired.id = 501;
    hired.price = 100;
    hired.price_unit = "1";
    scene.outfit->itemData[Id(0)] = {hired};
    scene.outfit->typeID = Id(0);
    PlayerPrefsX::SetIntArray(*prefs, GameController::kHireIdKey, {501});
    PlayerPrefsX::SetStringArray(*prefs, GameController::kHireTimeKey, std::vector<std::string>{"2024-05-01 23-31-30"});
    PlayerPrefsX::SetIntArray(*prefs, GameController::kOldPriceKey, {80});
    auto* game = runtime.CreateNode("GameController")->Add<GameController>();
    runtime.Tick(1.0 / 60);
    ASSERT_EQ(game->saveHireID, std::vector<int32_t>{501});

    Node* cell = runtime.CreateNode("hireTime");
    auto* text = cell->Add<UIText>();
    auto* countdown = cell->Add<HireTimeLeft>();
    auto expiry = game->GetDateTimeItem(0);
    ASSERT_TRUE(expiry);
    countdown->InitCounting(*expiry);
    EXPECT_EQ(text->text, "01:01");
    runtime.RunFor(61 * 60);
    EXPECT_EQ(text->text, "00:00");
    EXPECT_TRUE(countdown->IsCounting());
    EXPECT_EQ(game->saveHireID.size(), 1u);
    runtime.RunFor(31);
    EXPECT_FALSE(countdown->IsCounting());
    EXPECT_FALSE(countdown->Enabled());
    EXPECT_TRUE(game->saveHireID.empty());
    EXPECT_TRUE(PlayerPrefsX::GetIntArray(*prefs, GameController::kHireIdKey).empty());
    EXPECT_EQ(scene.outfit->FindItem(501)->price, 80);
    EXPECT_FALSE(game->GetDateTimeItem(0)) << "no longer hired";
}

}  // namespace
}  // namespace vestara
