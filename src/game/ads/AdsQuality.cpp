/*
 * Collects an app key and a user id from the preferences and passes them to the ad-quality
 * service, doing nothing but warn when there is no service.
 */
#include "game/ads/AdsQuality.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "io/Prefs.h"
#include "services/AdQualityService.h"

namespace vestara {

void AdsQuality::Created() {
    if (!service_) {
        Log::Warn("ads", "no ad-quality monitor in this run");
        return;
    }
    Prefs* prefs = GetRuntime().prefs;
    std::string appKey = prefs && prefs->Has(IronsourceController::kAdsKey)
                             ? prefs->GetString(IronsourceController::kAdsKey, defaultAppKey_)
                             : defaultAppKey_;
    AdQualityConfig config;
    config.userId = prefs ? prefs->GetString(LogTrackingEvent::kUuidKey) : std::string();
    config.testMode = false;
    config.logLevel = "info";
    // The callbacks capture nothing, so they stay valid even if this component is gone when the
    // service answers.
    service_->Initialize(
        appKey, config, [] { Log::Info("ads", "ad-quality monitor: started"); },
        [](const std::string& error) { Log::Warn("ads", "ad-quality monitor: ", error); });
}

}  // namespace vestara
