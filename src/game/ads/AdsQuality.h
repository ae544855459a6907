// Starts the ad-quality monitor when its object is made: the app key from "ADS_KEY" (else the
// built-in one), the install's user id ("UUID_KEY", empty before it exists), test mode off, log
// level info. Its answers only write log lines.
#pragma once

#include <string>

#include "engine/Component.h"

namespace vestara {

class AdQualityService;

class AdsQuality : public Component {
public:
    AdsQuality(AdQualityService* service, std::string defaultAppKey)
        : service_(service), defaultAppKey_(std::move(defaultAppKey)) {}

    void Created() override;

private:
    AdQualityService* service_;
    std::string defaultAppKey_;
};

}  // namespace vestara
