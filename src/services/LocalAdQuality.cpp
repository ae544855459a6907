/*
 * Answers a start request from one posted step, which either reports a missing app key or marks
 * the monitor started and keeps the user id.
 */
#include "services/LocalAdQuality.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"

namespace vestara {

void LocalAdQuality::Initialize(const std::string& appKey, const AdQualityConfig& config,
                                std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure) {
    // Only whether the key is empty is captured, not the key; the config is copied because the
    // caller's reference may have ended by then.
    runtime_.Post([token = lifetime_.Token(), this, missingKey = appKey.empty(), config,
                   onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
        if (token.expired()) return;
        if (missingKey) {
            if (onFailure) onFailure("no app key");
            return;
        }
        started_ = true;
        userId_ = config.userId;
        Log::Info("ads", "ad-quality monitor started (test mode ", config.testMode ? "on" : "off", ", log level ",
                  config.logLevel, ")");
        if (onSuccess) onSuccess();
    });
}

}  // namespace vestara
