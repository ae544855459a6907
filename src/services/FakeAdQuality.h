// A recording ad-quality monitor for tests.
#pragma once

#include <string>

#include "services/AdQualityService.h"

namespace vestara {

// Initialize keeps the latest key and config and calls onSuccess before it returns, so the
// caller's success code runs inside the call. The failure callback is never used.
class FakeAdQuality : public AdQualityService {
public:
    int starts = 0;
    std::string appKey;
    AdQualityConfig config;
    void Initialize(const std::string& key, const AdQualityConfig& c, std::function<void()> onSuccess,
                    std::function<void(const std::string&)>) override {
        ++starts;
        appKey = key;
        config = c;
        if (onSuccess) onSuccess();
    }
};

}  // namespace vestara
