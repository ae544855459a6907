// The ad-quality monitor: started once with the app key and a configuration; it only reports
// success or failure of its start.
#pragma once

#include <functional>
#include <string>

namespace vestara {

struct AdQualityConfig {
    std::string userId;
    bool testMode = false;
    std::string logLevel = "info";
};

class AdQualityService {
public:
    virtual ~AdQualityService() = default;
    virtual void Initialize(const std::string& appKey, const AdQualityConfig& config, std::function<void()> onSuccess,
                            std::function<void(const std::string& error)> onFailure) = 0;
};

}  // namespace vestara
