// The flash sale's one status: whether a sale is configured, open today, and whether its discount
// runs (and for how long). Item prices, the list badges, the home button and the sale popup all ask
// here. Every window is read on the server time; while it is not known the sale is closed (no
// discount, no button), so moving the device clock never opens or lengthens it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vestara {

class Runtime;
struct SaleOff;

// The computed status of the sale (never stored).
struct DataSaleoff {
    int32_t status = 4;      // 1 discount runs, 2 open, 3 outside the sale (or no server time), 4 none
    int64_t remainTime = 0;  // seconds of discount left (status 1)
};

class SaleoffController {
public:
    static constexpr const char* kDateBoughtDiscountKey = "date_bought_discount";            // int, server Unix
    static constexpr const char* kNumberVideoWatchedKey = "number_video_watched_discount";  // int

    static constexpr int32_t kRunning = 1, kOpen = 2, kClosed = 3, kNoSale = 4;

    // The status now. A discount that has run out, or that claims to have been switched on after
    // now (a clock moved back, a bad value), is cleared, so the time left never passes the sale's
    // minutes.
    static DataSaleoff GetDataSaleoff(Runtime& runtime);
    // The status for a given sale, server time (nullopt: not known) and switch-on time; pure.
    static DataSaleoff StatusAt(const std::optional<SaleOff>& sale, std::optional<int64_t> now, int64_t bought);
    // The configured sale when its values can be used (a ratio in [0, 1], a number of videos not
    // below 0); nullopt (logged once per reason) otherwise.
    static std::optional<SaleOff> UsableSale(const std::optional<SaleOff>& sale);
    // The part of the price the discount takes off, in whole percent: (1 - discount_ratio) x 100,
    // which is what the prices do. "50% OFF" is PercentText(...) + " OFF".
    static int32_t PercentOff(float discountRatio);
    static std::string PercentText(float discountRatio);
    // "hh:mm:ss" of whole seconds (hours not limited to 24).
    static std::string Clock(int64_t seconds);
    // The server time now, when it is known.
    static std::optional<int64_t> ServerNow();
    // One ad watched towards the discount: the count, or the discount switched on at the server
    // time, in one store transaction. True when the discount was switched on by this ad.
    static bool CountVideo(Runtime& runtime);
};

}  // namespace vestara
