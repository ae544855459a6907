/*
 * Keeps integer user properties in step between the preferences and the analytics service, both
 * reached through the LogTrackingEvent singleton, and seeds a fixed set of them from the runtime's
 * preferences. Start runs the seeding while its stored flag is unset. The seeding first carries
 * older saved values over to the current keys, then reports the properties, and sets the flag
 * last.
 */
#include "game/analytics/AnalyticsUserProperties.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/config/FirebaseController.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"
#include "services/AnalyticsService.h"

namespace vestara {

namespace {

constexpr const char* kTag = "analytics";

}  // namespace

void AnalyticsUserProperties::SendUserProperty(const std::string& key, int32_t value) {
    if (LogTrackingEvent::instance) {
        if (AnalyticsService* service = LogTrackingEvent::instance->Service())
            service->SetUserProperty(key, std::to_string(value));
    }
}

// The preferences are the condition for both halves: without them nothing is sent either. With
// preferences but no service, the value is still stored and only the report is lost.
void AnalyticsUserProperties::UpdateUserProperty(const std::string& key, int32_t value) {
    Prefs* prefs = LogTrackingEvent::instance ? LogTrackingEvent::instance->GetPrefs() : nullptr;
    if (!prefs) {
        Log::Warn(kTag, "no analytics channel; user property ", key, " = ", value, " not kept");
        return;
    }
    prefs->SetInt(key, value);
    SendUserProperty(key, value);
}

void AnalyticsUserProperties::Start() {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return;
    if (!PlayerPrefsX::GetBool(*prefs, kSetPropertyKey)) SendDefaultProperties();
}

void AnalyticsUserProperties::SendDefaultProperties() {
    Prefs* prefs = GetRuntime().prefs;
    if (!prefs) return;
    // Step 1: older saved values become the balances, but only where no balance is stored yet.
    if (!prefs->Has(PrefKeys::kCurLevel)) prefs->SetInt(PrefKeys::kCurLevel, prefs->GetInt(kWinCountedKey, 0));
    // The test on the older key keeps an absent balance absent. Without it the fallback of 100
    // would be stored as cash, and step 2 would report 100 instead of initCash.
    if (!prefs->Has(PrefKeys::kCurCash) && prefs->Has(kSoftCurrencyValueKey))
        prefs->SetInt(PrefKeys::kCurCash, prefs->GetInt(kSoftCurrencyValueKey, kDefaultCash));
    if (!prefs->Has(PrefKeys::kCurGem) && prefs->Has(kHardCurrencyValueKey))
        prefs->SetInt(PrefKeys::kCurGem, prefs->GetInt(kHardCurrencyValueKey, kDefaultGem));

    // Step 2: each property from its stored value, else its default. A balance with nothing
    // stored reports the profile's starting value and is left for the profile to store.
    const FirebaseController* firebase = FirebaseController::instance;
    int32_t initCash = firebase ? firebase->init_softCurrency : 1000;
    int32_t initGem = firebase ? firebase->init_hardCurrency : 10;
    struct Default {
        const char* key;
        int32_t value;
        bool store;  // store the default when absent
    };
    const Default defaults[] = {
        {PrefKeys::kCurLevel, 0, true},    {PrefKeys::kCurGem, initGem, false},   {PrefKeys::kCurCash, initCash, false},
        {PrefKeys::kIsOffline, 0, true},   {PrefKeys::kWinStreak, 0, true},       {PrefKeys::kLoseStreak, 0, true},
    };
    for (const Default& d : defaults) {
        if (prefs->Has(d.key)) {
            SendUserProperty(d.key, prefs->GetInt(d.key, d.value));
        } else {
            if (d.store) prefs->SetInt(d.key, d.value);
            SendUserProperty(d.key, d.value);
        }
    }
    // Set after the loop, so a seeding cut short earlier is repeated by the next Start. The repeat
    // keeps values already stored, because each write above is made only where its key is absent.
    PlayerPrefsX::SetBool(*prefs, kSetPropertyKey, true);
    Log::Info(kTag, "default user properties sent");
}

}  // namespace vestara
