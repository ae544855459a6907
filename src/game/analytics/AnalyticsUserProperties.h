// Integer analytics user properties, each mirrored under the preference key of the same name, and
// their one-time seeding on the first start of an install (guarded by "set_property").
//
// Seeding never overwrites a balance the player already has: "cur_cash" and "cur_gem" are copied
// from the older keys "SOFT_CURRENCY_VALUE" / "HARD_CURRENCY_VALUE" only when the balance key is
// absent and the older key exists; with neither stored they stay absent, so the player profile
// starts them from the remote init_softCurrency / init_hardCurrency when the main menu first
// opens, and the seeding only reports those values as the properties.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"

namespace vestara {

class AnalyticsUserProperties : public Behaviour {
public:
    static constexpr const char* kSetPropertyKey = "set_property";
    // Older keys the seeding reads.
    static constexpr const char* kWinCountedKey = "WIN_COUNTED";
    static constexpr const char* kSoftCurrencyValueKey = "SOFT_CURRENCY_VALUE";
    static constexpr const char* kHardCurrencyValueKey = "HARD_CURRENCY_VALUE";
    // Seeding defaults of the older keys.
    static constexpr int32_t kDefaultCash = 100;
    static constexpr int32_t kDefaultGem = 10;

    // Stores value under the preference key and sets the user property key to its decimal text.
    static void UpdateUserProperty(const std::string& key, int32_t value);
    // Only sets the user property (a payment stores the key in its own transaction and reports
    // the property once that is committed).
    static void SendUserProperty(const std::string& key, int32_t value);

    void Start() override;

    // The once-per-install seeding (also run by Start when "set_property" is not set).
    void SendDefaultProperties();
};

}  // namespace vestara
