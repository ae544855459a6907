/*
 * Passes ad revenue to the ad revenue service, dropping it when there is none, from a single
 * component that survives scene changes.
 */
#include "game/attribution/AppsFlyerAdsTrackingEvent.h"

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "services/AttributionService.h"

namespace vestara {

void AppsFlyerAdsTrackingEvent::Created() {
    // A component that fails to claim the instance takes its whole node with it, so it should not
    // share a node with others.
    if (!ClaimInstance(this)) {
        Log::Info("attribution", "a second AppsFlyerAdsTrackingEvent was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    GetRuntime().KeepAlive(&GetNode());
}

void AppsFlyerAdsTrackingEvent::LogEvent(const std::string& network, double event_revenue, const std::string& adType,
                                         const std::string& placement, const std::string& mediationNetwork) {
    AdRevenueService* service = services_.adRevenue;
    if (!service) return;
    OrderedParams additional{{"placement", placement}, {"ad_type", adType}};
    AdRevenueData data;
    data.monetizationNetwork = network;
    data.mediationNetwork = mediationNetwork;
    data.currency = "USD";
    // The amount is passed on unconverted and must already be in US dollars.
    data.revenue = event_revenue;
    service->LogAdRevenue(data, additional);
}

}  // namespace vestara
