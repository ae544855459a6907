// The ad-quality monitor kept on the device: its start succeeds at the next completion step and
// only writes log lines (never the app key).
#pragma once

#include "engine/core/Lifetime.h"
#include "services/AdQualityService.h"

namespace vestara {

class Runtime;

class LocalAdQuality : public AdQualityService {
public:
    explicit LocalAdQuality(Runtime& runtime) : runtime_(runtime) {}

    void Initialize(const std::string& appKey, const AdQualityConfig& config, std::function<void()> onSuccess,
                    std::function<void(const std::string& error)> onFailure) override;
    bool Started() const { return started_; }
    const std::string& UserId() const { return userId_; }

private:
    Runtime& runtime_;
    bool started_ = false;
    std::string userId_;
    Lifetime lifetime_;
};

}  // namespace vestara
