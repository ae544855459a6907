// Recording attribution services for tests: every start, event and revenue record, and a way to
// fire the attribution-changed handler.
#pragma once

#include <functional>
#include <vector>

#include "services/AttributionService.h"

namespace vestara {

// Appends what it is given to public lists in call order, for a test to read back. Nothing calls
// back on its own; the test triggers ChangeAttribution itself.
class FakeAttribution : public AttributionService {
public:
    std::vector<AttributionConfig> starts;
    std::vector<AttributionEvent> events;
    std::vector<AttributionAdRevenue> revenues;
    std::function<void()> attributionChanged;

    void Start(const AttributionConfig& config) override { starts.push_back(config); }
    // Holds from the first Start on, whatever its config contains.
    bool IsStarted() const override { return !starts.empty(); }
    void SetAttributionChangedHandler(std::function<void()> handler) override { attributionChanged = std::move(handler); }
    // The handlers are discarded, so a tracked event never reports success or failure here.
    void SetEventHandlers(std::function<void()>, std::function<void()>, std::function<void()>,
                          std::function<void()>) override {}
    void TrackEvent(const AttributionEvent& event) override { events.push_back(event); }
    void TrackAdRevenue(const AttributionAdRevenue& revenue) override { revenues.push_back(revenue); }
    // Does nothing until a handler is set; setting another replaces the first.
    void ChangeAttribution() {
        if (attributionChanged) attributionChanged();
    }
};

// Keeps each revenue record together with its additional parameters, in the order logged.
class FakeAdRevenue : public AdRevenueService {
public:
    struct Record {
        AdRevenueData data;
        OrderedParams params;
    };
    std::vector<Record> records;
    void LogAdRevenue(const AdRevenueData& data, const OrderedParams& params) override { records.push_back({data, params}); }
};

}  // namespace vestara
