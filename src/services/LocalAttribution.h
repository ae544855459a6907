// The attribution services kept on the device. Every event (its token and partner parameters)
// and every ad revenue record is appended to the local attribution log, an event log of its own
// in the data folder whose rows are uploaded with the analytics batches (kind "attribution").
// The first service tells the game once per install that the attribution is known, a short
// while after its first start. Tokens never appear in log lines.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Lifetime.h"
#include "services/AttributionService.h"
#include "services/DelayedCalls.h"

namespace vestara {

class AnalyticsLog;
class Prefs;
class Runtime;

class LocalAttribution : public AttributionService {
public:
    static constexpr const char* kKind = "attribution";
    static constexpr const char* kAttributedKey = "attribution_known";  // int 1 once reported
    static constexpr double kAttributionDelay = 1.0;

    // log keeps the records (null: only counted); prefs remembers that the install was attributed.
    LocalAttribution(Runtime& runtime, AnalyticsLog* log, Prefs* prefs);

    void Start(const AttributionConfig& config) override;
    bool IsStarted() const override { return started_; }
    void SetAttributionChangedHandler(std::function<void()> handler) override { attributionChanged_ = std::move(handler); }
    void SetEventHandlers(std::function<void()> eventSuccess, std::function<void()> eventFailure,
                          std::function<void()> sessionSuccess, std::function<void()> sessionFailure) override;
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AttributionAdRevenue& revenue) override;

    const std::string& Environment() const { return environment_; }
    int Events() const { return events_; }
    int Revenues() const { return revenues_; }

private:
    Runtime& runtime_;
    AnalyticsLog* log_;
    Prefs* prefs_;
    bool started_ = false;
    std::string environment_;
    std::function<void()> attributionChanged_;
    std::function<void()> eventSuccess_;
    int events_ = 0;
    int revenues_ = 0;
    DelayedCalls calls_;
};

// The second attribution service: ad revenue with its additional parameters, to the same log.
class LocalAdRevenue : public AdRevenueService {
public:
    LocalAdRevenue(Runtime& runtime, AnalyticsLog* log) : runtime_(runtime), log_(log) {}
    void LogAdRevenue(const AdRevenueData& data, const OrderedParams& additionalParameters) override;
    int Revenues() const { return revenues_; }

private:
    Runtime& runtime_;
    AnalyticsLog* log_;
    int revenues_ = 0;
};

}  // namespace vestara
