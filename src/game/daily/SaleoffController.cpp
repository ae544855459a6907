/*
 * Derives the sale's status from the remote config, the server time and a stored switch-on time.
 * StatusAt decides without touching the store; GetDataSaleoff feeds it and clears a switch-on time
 * that no longer counts, and CountVideo writes a new one once enough ads were watched. Both go
 * through UsableSale and ServerNow, so a bad config or an unknown time never yields a discount.
 */
#include "game/daily/SaleoffController.h"

#include <cmath>
#include <cstdio>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/config/DailyRecords.h"
#include "game/config/FirebaseController.h"
#include "game/online/WorldTime.h"
#include "io/Prefs.h"

namespace vestara {

namespace {

constexpr const char* kTag = "SaleoffController";

}  // namespace

std::optional<int64_t> SaleoffController::ServerNow() {
    const WorldTime* time = WorldTime::instance;
    if (!time || time->currentState != WorldTime::State::Success) return std::nullopt;
    return time->GetCurrentUnixTime();
}

std::optional<SaleOff> SaleoffController::UsableSale(const std::optional<SaleOff>& sale) {
    if (!sale) return std::nullopt;
    // The ratio is tested as a negated range so that NaN, which fails every comparison, is refused
    // as well.
    const char* problem = nullptr;
    // A ratio outside 0..1 would raise prices or make them negative.
    if (!(sale->discount_ratio >= 0 && sale->discount_ratio <= 1)) problem = "a discount ratio outside 0..1";
    else if (sale->video_number < 0) problem = "a negative number of videos";
    if (!problem) return sale;
    static std::string lastProblem;
    if (lastProblem != problem) {
        lastProblem = problem;
        Log::Warn(kTag, "the flash sale has ", problem, "; no sale is held");
    }
    return std::nullopt;
}

DataSaleoff SaleoffController::StatusAt(const std::optional<SaleOff>& configured, std::optional<int64_t> now,
                                        int64_t bought) {
    std::optional<SaleOff> sale = UsableSale(configured);
    if (!sale) return {kNoSale, 0};
    if (!now) return {kClosed, 0};
    // A time equal to either rounded bound is already outside the window.
    if (WorldTime::RoundDownUnixTime(sale->start_date) >= *now) return {kClosed, 0};
    if (*now >= WorldTime::RoundUpUnixTime(sale->end_date)) return {kClosed, 0};
    if (bought != 0 && bought <= *now) {
        // With bought = 1000, minutes_off = 10 and now = 1300, 1000 + 600 - 1300 leaves 300
        // seconds; at 1600 nothing is left and the sale reads open again. The cast widens the
        // minutes before the multiplication, which could overflow 32 bits.
        const int64_t left = bought + static_cast<int64_t>(sale->minutes_off) * 60 - *now;
        if (left > 0) return {kRunning, left};
    }
    return {kOpen, 0};
}

DataSaleoff SaleoffController::GetDataSaleoff(Runtime& runtime) {
    const FirebaseController* remote = FirebaseController::instance;
    const std::optional<SaleOff> sale = remote ? remote->saleOff : std::nullopt;
    const std::optional<int64_t> now = ServerNow();
    Prefs* prefs = runtime.prefs;
    const int64_t bought = prefs ? prefs->GetInt(kDateBoughtDiscountKey, 0) : 0;
    DataSaleoff data = StatusAt(sale, now, bought);
    // A discount that ran out, or that says it began after now, is over.
    if (prefs && now && bought != 0 && data.status == kOpen) {
        if (bought > *now) Log::Warn(kTag, "the discount was switched on at ", bought, ", after now (", *now, "); it is cleared");
        // The data already says open, which is also what a cleared key gives, so it needs no
        // second computation.
        prefs->SetInt(kDateBoughtDiscountKey, 0);
    }
    return data;
}

int32_t SaleoffController::PercentOff(float discountRatio) {
    const double off = (1.0 - static_cast<double>(discountRatio)) * 100.0;
    // Written negated so that NaN gives 0 too, as does a ratio above 1.
    if (!(off >= 0)) return 0;
    if (off > 100) return 100;
    // Rounding absorbs the float's error: 0.8f is slightly above 0.8 and gives about 19.999999,
    // which a plain cast would turn into 19 instead of 20.
    return static_cast<int32_t>(std::lround(off));
}

std::string SaleoffController::PercentText(float discountRatio) { return std::to_string(PercentOff(discountRatio)) + "%"; }

std::string SaleoffController::Clock(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    // 3725 gives "01:02:05" and 90000 gives "25:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    return text;
}

bool SaleoffController::CountVideo(Runtime& runtime) {
    Prefs* prefs = runtime.prefs;
    const FirebaseController* remote = FirebaseController::instance;
    const std::optional<SaleOff> sale = UsableSale(remote ? remote->saleOff : std::nullopt);
    const std::optional<int64_t> now = ServerNow();
    if (!prefs || !sale || !now) {
        Log::Warn(kTag, "an ad was watched for the sale without a sale or a server time; it is not counted");
        return false;
    }
    const int32_t watched = prefs->GetInt(kNumberVideoWatchedKey, 0) + 1;
    const bool on = watched >= sale->video_number;
    // With three videos asked for, a stored 1 becomes 2 and the result is false; a stored 2
    // reaches 3, so the count returns to 0 and the switch-on time is written. Both writes belong
    // together: a reset count without the time would lose the watched ads.
    const bool ok = prefs->Transaction([&](Prefs& p) {
        p.SetInt(kNumberVideoWatchedKey, on ? 0 : watched);
        if (on) p.SetInt(kDateBoughtDiscountKey, static_cast<int32_t>(*now));
        return true;
    });
    if (!ok) {
        Log::Error(kTag, "the sale's ad count could not be stored");
        return false;
    }
    return on;
}

}  // namespace vestara
