/*
 * Turns attribution events and ad revenue into rows of a shared analytics log. Both services build
 * a parameter list and pass it to Append, which adds the kind and the device time. Start
 * separately arms a delayed notice that the attribution is known, guarded by a stored preference.
 */
#include "services/LocalAttribution.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "io/Prefs.h"
#include "services/AnalyticsLog.h"

namespace vestara {

namespace {
constexpr const char* kTag = "attribution";

void Append(Runtime& runtime, AnalyticsLog* log, const std::string& name, std::vector<AnalyticsParam> params) {
    // Without a log the record is dropped, though the callers still raise their counters.
    if (!log) return;
    AnalyticsRecord record;
    record.kind = LocalAttribution::kKind;
    record.name = name;
    record.params = std::move(params);
    record.time = runtime.GetClock().DeviceUtcSeconds();
    log->Append(record);
}
}  // namespace

LocalAttribution::LocalAttribution(Runtime& runtime, AnalyticsLog* log, Prefs* prefs)
    : runtime_(runtime), log_(log), prefs_(prefs), calls_(&runtime) {}

void LocalAttribution::Start(const AttributionConfig& config) {
    if (started_) {
        Log::Warn(kTag, "attribution was started twice; the second start is ignored");
        return;
    }
    started_ = true;
    environment_ = config.environment;
    Log::Info(kTag, "started in ", environment_, config.appToken.empty() ? " without an app token" : "");
    // Without prefs nothing is remembered, so the notice then comes after the start in each run.
    if (prefs_ && prefs_->GetInt(kAttributedKey, 0) == 1) return;
    calls_.After(kAttributionDelay, [this] {
        // Stored only once the delay has passed: a run that ends sooner leaves the notice to the
        // next one. It is stored even when no handler is set.
        if (prefs_) prefs_->SetInt(kAttributedKey, 1);
        Log::Info(kTag, "attribution known: organic");
        // The handler is looked up now, so it may also be set after Start, within the delay.
        if (attributionChanged_) attributionChanged_();
    });
}

// Only the first handler is kept, as nothing in this service reports a failure or a session.
void LocalAttribution::SetEventHandlers(std::function<void()> eventSuccess, std::function<void()>,
                                        std::function<void()>, std::function<void()>) {
    eventSuccess_ = std::move(eventSuccess);
}

void LocalAttribution::TrackEvent(const AttributionEvent& event) {
    // The warning does not stop the call; the event is still appended and counted.
    if (!started_) Log::Warn(kTag, "an event was tracked before the start; it is kept");
    std::vector<AnalyticsParam> params{{"token", event.token}};
    // Partner parameters follow the token in their own order, and a key that repeats is not
    // merged.
    for (const auto& [key, value] : event.partnerParameters) params.push_back({key, value});
    Append(runtime_, log_, "event", std::move(params));
    ++events_;
    // Called directly, before TrackEvent returns, and also when there is no log.
    if (eventSuccess_) eventSuccess_();
}

void LocalAttribution::TrackAdRevenue(const AttributionAdRevenue& revenue) {
    Append(runtime_, log_, "ad_revenue",
           {{"source", revenue.source},
            {"revenue", revenue.revenue},
            {"currency", revenue.currency},
            {"ad_revenue_network", revenue.adRevenueNetwork},
            {"ad_revenue_unit", revenue.adRevenueUnit},
            {"ad_revenue_placement", revenue.adRevenuePlacement}});
    ++revenues_;
}

// The fixed fields come first and the additional ones after them. The record name differs from
// "ad_revenue", which keeps these rows apart from those of TrackAdRevenue in the same log.
void LocalAdRevenue::LogAdRevenue(const AdRevenueData& data, const OrderedParams& additionalParameters) {
    std::vector<AnalyticsParam> params{{"monetization_network", data.monetizationNetwork},
                                       {"mediation_network", data.mediationNetwork},
                                       {"currency", data.currency},
                                       {"revenue", data.revenue}};
    for (const auto& [key, value] : additionalParameters) params.push_back({key, value});
    Append(runtime_, log_, "second_ad_revenue", std::move(params));
    ++revenues_;
}

}  // namespace vestara
