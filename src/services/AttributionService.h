// The two attribution services. The first takes named events (identified by a token, with
// partner parameters in order), ad revenue records, and tells the game when the install's
// attribution changes. The second takes ad revenue with additional parameters.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vestara {

using OrderedParams = std::vector<std::pair<std::string, std::string>>;

struct AttributionConfig {
    std::string appToken;
    std::string environment = "production";  // or "sandbox"
    std::string logLevel = "verbose";
};

struct AttributionEvent {
    std::string token;
    OrderedParams partnerParameters;
};

struct AttributionAdRevenue {
    std::string source;  // the ad-mediation network that reports it
    double revenue = 0;
    std::string currency = "USD";
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool IsStarted() const = 0;
    // Called (on the game thread) when the install's attribution is known or changes.
    virtual void SetAttributionChangedHandler(std::function<void()> handler) = 0;
    virtual void SetEventHandlers(std::function<void()> eventSuccess, std::function<void()> eventFailure,
                                  std::function<void()> sessionSuccess, std::function<void()> sessionFailure) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& revenue) = 0;
};

struct AdRevenueData {
    std::string monetizationNetwork;
    std::string mediationNetwork;
    std::string currency = "USD";
    double revenue = 0;
};

class AdRevenueService {
public:
    virtual ~AdRevenueService() = default;
    virtual void LogAdRevenue(const AdRevenueData& data, const OrderedParams& additionalParameters) = 0;
};

}  // namespace vestara
