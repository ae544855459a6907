/*
 * Times loading phases and sends loading and tutorial events through the service held by
 * LogTrackingEvent's instance. LogLoadingStart and LogLoadingFinish share one stopwatch per
 * placement, so both must be given the same placement string. The stopwatch is updated before the
 * service is looked up, so timing goes on even when an event is dropped with a warning.
 */
#include "game/analytics/AnalyticsLogger.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/analytics/LogTrackingEvent.h"
#include "services/AnalyticsService.h"

namespace vestara {

namespace {

constexpr const char* kTag = "analytics";

AnalyticsService* Service() {
    if (LogTrackingEvent::instance) return LogTrackingEvent::instance->Service();
    return nullptr;
}

// Gives 0 without an instance. A start taken then and finished once the instance exists would
// measure from clock zero, so the instance should come first.
double Now() { return LogTrackingEvent::instance ? LogTrackingEvent::instance->SteadySeconds() : 0.0; }

}  // namespace

void AnalyticsLogger::LogLoadingStart(const std::string& placement) {
    // Creates the entry on first use; a repeated start overwrites the running measurement.
    Stopwatch& watch = loadTimers[placement];
    watch.startedAt = Now();
    watch.elapsed = 0;
    watch.running = true;
    if (AnalyticsService* service = Service()) {
        service->LogEvent("loading_start", {{"placement", placement}});
    } else {
        Log::Warn(kTag, "no analytics channel; loading_start ", placement, " dropped");
    }
}

void AnalyticsLogger::LogLoadingFinish(const std::string& placement, bool success) {
    int64_t loadTime = 0;
    if (auto it = loadTimers.find(placement); it != loadTimers.end()) {
        Stopwatch& watch = it->second;
        // A second finish without a new start skips this and reports the stored time again.
        if (watch.running) {
            watch.elapsed = Now() - watch.startedAt;
            watch.running = false;
        }
        // Whole milliseconds, rounded down. The small addition absorbs floating-point error, so
        // 249.9999999999 counts as 250, not 249.
        loadTime = static_cast<int64_t>(std::floor(watch.elapsed * 1000.0 + 1e-6));
    }
    if (AnalyticsService* service = Service()) {
        service->LogEvent("loading_finish", {{"placement", placement},
                                             {"is_load", int64_t(success ? 1 : 0)},
                                             {"load_time", loadTime}});
    } else {
        Log::Warn(kTag, "no analytics channel; loading_finish ", placement, " dropped");
    }
}

void AnalyticsLogger::LogTutorialAction(const std::string& actionCate, const std::string& actionName,
                                        int64_t actionIndex) {
    if (AnalyticsService* service = Service()) {
        service->LogEvent("tutorial_action",
                          {{"action_cate", actionCate}, {"action_name", actionName}, {"action_index", actionIndex}});
    } else {
        Log::Warn(kTag, "no analytics channel; tutorial_action ", actionName, " dropped");
    }
}

}  // namespace vestara
