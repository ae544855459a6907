// The analytics service kept on the device: every event and user property goes to the local
// event log (AnalyticsLog); when a collector URL is configured and uploads are allowed (consent),
// the oldest rows are posted in batches as {"events":[...]} and deleted once the collector
// accepts them (2xx); a failed upload is retried with exponential back-off. The driver reads what
// was logged since its previous read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Lifetime.h"
#include "services/AnalyticsLog.h"
#include "services/AnalyticsService.h"

namespace vestara {

class Http;
class Runtime;

struct LocalAnalyticsOptions {
    std::string logPath = ":memory:";  // the event log file (<data>/analytics.db in the game)
    std::string collectUrl;            // empty: nothing is uploaded
    size_t maxRows = AnalyticsLog::kDefaultMaxRows;
    size_t batchSize = 100;
    double flushIntervalSeconds = 5;  // a partial batch waits this long (steady time)
    double firstRetrySeconds = 2;
    double maxRetrySeconds = 300;
};

class LocalAnalytics : public AnalyticsService {
public:
    // runtime supplies the clocks and the per-frame upload step; http may be null (no uploads).
    LocalAnalytics(Runtime& runtime, Http* http, LocalAnalyticsOptions options);
    ~LocalAnalytics() override;

    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) override;
    void LogEvent(const std::string& name) override;
    void SetUserId(const std::string& id) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetUploadAllowed(bool allowed) override;

    bool UploadAllowed() const { return uploadAllowed_; }
    const std::string& UserId() const { return userId_; }
    AnalyticsLog& GetLog() { return *log_; }
    // Another log whose rows go up in the same batches, after this log's own (the attribution
    // log). Null detaches it; it must outlive this service while attached.
    void AttachLog(AnalyticsLog* other) { attached_ = other; }
    // Events logged since the previous call, as {"name":..,"params":{..}} (oldest first).
    void DrainSinceLast(nlohmann::json& out);
    // Seconds until the next upload attempt after a failure (0 when none failed).
    double RetryDelay() const { return retryDelay_; }
    bool UploadInFlight() const { return uploadId_ != 0; }

    // The per-frame step: starts an upload when one is due. Registered as a runtime poller.
    void Poll();

private:
    void Record(const std::string& kind, const std::string& name, std::vector<AnalyticsParam> params);
    void StartUpload();

    Runtime& runtime_;
    Http* http_;
    LocalAnalyticsOptions options_;
    std::unique_ptr<AnalyticsLog> log_;
    AnalyticsLog* attached_ = nullptr;
    std::string userId_;
    bool uploadAllowed_ = false;
    uint64_t uploadId_ = 0;
    double nextAttempt_ = 0;    // steady seconds
    double retryDelay_ = 0;
    double lastUpload_ = 0;
    std::vector<AnalyticsRecord> sinceDrain_;
    Lifetime lifetime_;
};

}  // namespace vestara
