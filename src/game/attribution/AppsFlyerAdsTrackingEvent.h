// Forwards every ad impression's revenue to the second attribution service. One object for the
// run, kept across scene changes; a later copy removes itself.
#pragma once

#include <string>

#include "engine/Component.h"
#include "services/Services.h"

namespace vestara {

class AppsFlyerAdsTrackingEvent : public Component, public Singleton<AppsFlyerAdsTrackingEvent> {
public:
    explicit AppsFlyerAdsTrackingEvent(const Services& services) : services_(services) {}

    void LogEvent(const std::string& network, double event_revenue, const std::string& adType,
                  const std::string& placement, const std::string& mediationNetwork);

    void Created() override;

private:
    Services services_;
};

}  // namespace vestara
