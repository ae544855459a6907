// The flash sale's one status on the server time: the sale's UTC days, the discount's minutes,
// a discount switched on "after now" or without the server time, the ads that switch it on (one
// transaction each), and the percentage the prices really take off.
#include "game/daily/SaleoffController.h"

#include <gtest/gtest.h>

#include "game/daily/ItemElementSaleOff.h"
#include "DailyTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

constexpr int64_t kDay = 86400;
// Both ends of the sale lie at 18:00, not at midnight, so the rows can tell a sale that runs by
// whole UTC days from one that runs by the exact timestamps.
constexpr int64_t kStart = 100 * kDay + 18 * 3600;  // 18:00 UTC of day 100
constexpr int64_t kEnd = 102 * kDay + 18 * 3600;    // 18:00 UTC of day 102

SaleOff Sale() { return SaleOff{.start_date = kStart, .end_date = kEnd, .discount_ratio = 0.5f, .minutes_off = 30, .video_number = 3}; }

// StatusAt takes the sale, the time and the switch-on time as arguments, so each row runs without
// a screen, a store or a clock.
TEST(SaleoffControllerTest, TheStatusFollowsTheSalesUtcDaysAndTheDiscountsMinutes) {
    struct Row {
        const char* what;
        std::optional<SaleOff> sale;
        std::optional<int64_t> now;
        // Server time in seconds at which the discount was switched on; 0 means it is not on.
        int64_t bought;
        // 4 is no usable sale, 3 closed, 2 open, 1 discount running.
        int32_t status;
        int64_t remain;
    };
    // The window opens just after 100 * kDay and is closed again at 103 * kDay, so the end day
    // counts past its 18:00. A discount switched on 600 s ago has 30 * 60 - 600 = 1200 s left; at
    // 1800 s it is over and the sale reads open again. A switch-on time later than now gives no
    // discount, not one longer than its 30 minutes.
    const Row rows[] = {
        {"no sale", std::nullopt, kStart, 0, 4, 0},
        {"no server time", Sale(), std::nullopt, 0, 3, 0},
        {"no server time, discount on", Sale(), std::nullopt, kStart, 3, 0},
        {"the start day's midnight", Sale(), 100 * kDay, 0, 3, 0},
        {"a second into the start day", Sale(), 100 * kDay + 1, 0, 2, 0},
        {"after end_date on its day", Sale(), kEnd + 3600, 0, 2, 0},
        {"the day after the end", Sale(), 103 * kDay, 0, 3, 0},
        {"switched on 10 minutes ago", Sale(), kStart + 3600, kStart + 3000, 1, 1200},
        {"switched on 30 minutes ago", Sale(), kStart + 3600, kStart + 1800, 2, 0},
        {"switched on after now", Sale(), kStart + 3600, kStart + 7200, 2, 0},
        {"a ratio above 1", SaleOff{.start_date = kStart, .end_date = kEnd, .discount_ratio = 1.5f}, kStart, 0, 4, 0},
        {"a negative ratio", SaleOff{.start_date = kStart, .end_date = kEnd, .discount_ratio = -0.5f}, kStart, 0, 4, 0},
    };
    testing::LogCatcher quiet;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const DataSaleoff data = SaleoffController::StatusAt(row.sale, row.now, row.bought);
        EXPECT_EQ(data.status, row.status);
        EXPECT_EQ(data.remainTime, row.remain);
    }
}

// The ratio is the share of the price still paid, so the badge shows the rest: 0.7 gives 30% OFF.
TEST(SaleoffControllerTest, TheBadgeSaysWhatThePriceDoes) {
    struct Row {
        float ratio;
        const char* text;
    } rows[] = {{0.5f, "50% OFF"}, {0.7f, "30% OFF"}, {0.25f, "75% OFF"}, {1.f, "0% OFF"}, {0.f, "100% OFF"}};
    for (const Row& row : rows) EXPECT_EQ(ItemElementSaleOff::Text(row.ratio), row.text) << row.ratio;
    EXPECT_EQ(SaleoffController::Clock(29 * 60 + 5), "00:29:05");
    // Hours do not wrap into days at 24.
    EXPECT_EQ(SaleoffController::Clock(30 * 3600), "30:00:00");
}

// Moving the device clock changes nothing: the windows and the switch-on time are server time.
TEST(SaleoffControllerTest, AdsSwitchTheDiscountOnAtTheServerTimeAndTheDeviceClockIsNeverRead) {
    testing::DailyWorld d;
    testing::MenuWorld& w = d.w;
    Runtime& rt = w.runtime;
    EXPECT_EQ(SaleoffController::GetDataSaleoff(rt).status, SaleoffController::kOpen);
    EXPECT_FALSE(SaleoffController::CountVideo(rt));
    EXPECT_FALSE(SaleoffController::CountVideo(rt));
    EXPECT_EQ(w.prefs->GetInt(SaleoffController::kNumberVideoWatchedKey), 2);
    EXPECT_TRUE(SaleoffController::CountVideo(rt));
    // The default of -1 tells a counter reset to 0 from a missing key.
    EXPECT_EQ(w.prefs->GetInt(SaleoffController::kNumberVideoWatchedKey, -1), 0);
    EXPECT_EQ(w.prefs->GetInt(SaleoffController::kDateBoughtDiscountKey), testing::DailyWorld::kServerNow);

    // Read from the device clock, a day back would put the switch-on after now and a day ahead
    // would end the 30 minutes; either would lose kRunning.
    for (int64_t shift : {-kDay, kDay, 30 * kDay}) {
        rt.GetClock().SetDeviceUtc(static_cast<double>(testing::DailyWorld::kServerNow + shift));
        const DataSaleoff data = SaleoffController::GetDataSaleoff(rt);
        EXPECT_EQ(data.status, SaleoffController::kRunning) << shift;
        EXPECT_LE(data.remainTime, 30 * 60) << shift;
    }
    w.worldTime->AdvanceHeldTime(30 * 60);
    EXPECT_EQ(SaleoffController::GetDataSaleoff(rt).status, SaleoffController::kOpen);
    EXPECT_EQ(w.prefs->GetInt(SaleoffController::kDateBoughtDiscountKey, -1), 0) << "the discount that ran out is cleared";

    // Without the server time nothing is counted and no sale shows.
    testing::LogCatcher quiet;
    w.worldTime->AnswerAsFetched(std::nullopt, "test");
    EXPECT_EQ(SaleoffController::GetDataSaleoff(rt).status, SaleoffController::kClosed);
    EXPECT_FALSE(SaleoffController::CountVideo(rt));
    // Still 0 from the reset at the third ad: the refused video left the counter alone.
    EXPECT_EQ(w.prefs->GetInt(SaleoffController::kNumberVideoWatchedKey), 0);
}

}  // namespace
}  // namespace vestara
