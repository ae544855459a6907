/*
 * Stores events and user properties in a local log and sends the oldest rows to a collector.
 * Record does the writing; Poll, run by the runtime, decides when an upload is due and StartUpload
 * sends it. A nonzero uploadId_ means a request is in flight, and only one runs at a time. Rows
 * are deleted only after a success, so a failed batch is read and sent again.
 */
#include "services/LocalAnalytics.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "io/Http.h"
#include "services/AnalyticsParamsJson.h"

namespace vestara {

namespace {
constexpr const char* kTag = "analytics";
constexpr size_t kMaxSinceDrain = 10000;
}  // namespace

LocalAnalytics::LocalAnalytics(Runtime& runtime, Http* http, LocalAnalyticsOptions options)
    : runtime_(runtime), http_(http), options_(std::move(options)) {
    // With a size of 0 each upload would ask the log for no rows and nothing would ever go up.
    if (options_.batchSize == 0) options_.batchSize = 1;
    log_ = AnalyticsLog::Open(options_.logPath, options_.maxRows);
    // Counting from now makes the first partial batch wait a full flush interval.
    lastUpload_ = runtime_.GetClock().SteadySeconds();
    // The poller is not removed in the destructor; the expired token is what turns it into a no-op
    // afterwards.
    runtime_.AddPoller([token = lifetime_.Token(), this] {
        if (!token.expired()) Poll();
    });
}

LocalAnalytics::~LocalAnalytics() {
    if (http_ && uploadId_) http_->Cancel(uploadId_);
}

void LocalAnalytics::Record(const std::string& kind, const std::string& name, std::vector<AnalyticsParam> params) {
    AnalyticsRecord record;
    record.kind = kind;
    record.name = name;
    record.params = std::move(params);
    // The id is stamped at recording time, so a later SetUserId does not change earlier rows.
    record.userId = userId_;
    record.time = runtime_.GetClock().DeviceUtcSeconds();
    log_->Append(record);
    if (kind == "event") {
        // This list is only for DrainSinceLast. At the cap the oldest entry is dropped from
        // memory, while its row stays in the log.
        if (sinceDrain_.size() >= kMaxSinceDrain) sinceDrain_.erase(sinceDrain_.begin());
        sinceDrain_.push_back(std::move(record));
    }
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    Record("event", name, params);
}

void LocalAnalytics::LogEvent(const std::string& name) { Record("event", name, {}); }

void LocalAnalytics::SetUserId(const std::string& id) { userId_ = id; }

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Record("user_property", name, {{"value", value}});
}

void LocalAnalytics::SetUploadAllowed(bool allowed) {
    if (allowed != uploadAllowed_) Log::Info(kTag, allowed ? "uploads allowed" : "uploads off: events stay on the device");
    uploadAllowed_ = allowed;
    // The cancelled rows were not deleted, so they go out again once uploads are allowed; clearing
    // the id is what lets Poll start that upload.
    if (!allowed && http_ && uploadId_) {
        http_->Cancel(uploadId_);
        uploadId_ = 0;
    }
}

void LocalAnalytics::DrainSinceLast(nlohmann::json& out) {
    // An existing array is appended to; any other value is replaced by an empty array.
    if (!out.is_array()) out = nlohmann::json::array();
    for (const auto& record : sinceDrain_) {
        out.push_back({{"name", record.name}, {"params", AnalyticsParamsObject<nlohmann::json>(record.params)}});
    }
    sinceDrain_.clear();
}

void LocalAnalytics::Poll() {
    if (!uploadAllowed_ || options_.collectUrl.empty() || !http_ || uploadId_) return;
    size_t waiting = log_->Count() + (attached_ ? attached_->Count() : 0);
    if (waiting == 0) return;
    double now = runtime_.GetClock().SteadySeconds();
    if (now < nextAttempt_) return;
    bool fullBatch = waiting >= options_.batchSize;
    // With a batch size of 100 and an interval of 5, 100 waiting rows go at once, but 30 wait
    // until 5 seconds after the last upload began. After a failure the interval is skipped and
    // nextAttempt_ alone sets the time.
    if (!fullBatch && retryDelay_ == 0 && now - lastUpload_ < options_.flushIntervalSeconds) return;
    StartUpload();
}

void LocalAnalytics::StartUpload() {
    auto batch = log_->Oldest(options_.batchSize);
    std::vector<AnalyticsRecord> extra;
    // The attached log only fills the places left over: 70 own rows out of 100 leave room for 30
    // of its rows.
    if (attached_ && batch.size() < options_.batchSize) extra = attached_->Oldest(options_.batchSize - batch.size());
    if (batch.empty() && extra.empty()) return;
    std::string body = "{\"events\":[";
    bool first = true;
    for (const auto* rows : {&batch, &extra}) {
        for (const auto& row : *rows) {
            if (!first) body += ',';
            first = false;
            body += AnalyticsLog::ToJsonText(row);
        }
    }
    body += "]}";
    // Each log numbers its own rows, so the two last ids are kept apart; 0 means there is nothing
    // to delete from that log.
    int64_t lastId = batch.empty() ? 0 : batch.back().id;
    int64_t lastExtraId = extra.empty() ? 0 : extra.back().id;
    // AttachLog may swap the log during the request. The pointer is compared in the answer so that
    // ids from the old log never delete rows in a new one.
    AnalyticsLog* attached = attached_;
    size_t count = batch.size() + extra.size();
    lastUpload_ = runtime_.GetClock().SteadySeconds();
    uploadId_ = http_->Post(options_.collectUrl, std::move(body), "application/json", lifetime_.Token(),
                            [this, lastId, lastExtraId, attached, count](const HttpResponse& r) {
                                // Cleared on success and failure alike, as Poll does nothing while
                                // it is set.
                                uploadId_ = 0;
                                double now = runtime_.GetClock().SteadySeconds();
                                if (r.Succeeded()) {
                                    if (lastId) log_->DeleteUpTo(lastId);
                                    if (lastExtraId && attached == attached_) attached_->DeleteUpTo(lastExtraId);
                                    retryDelay_ = 0;
                                    nextAttempt_ = now;
                                    Log::Debug(kTag, "uploaded ", count, " events");
                                    return;
                                }
                                // Doubles on each failure in a row up to the limit: with the
                                // defaults 2, 4, 8 and so on to 256, then 300. A success resets it
                                // to 0.
                                retryDelay_ = retryDelay_ == 0
                                                  ? options_.firstRetrySeconds
                                                  : std::min(options_.maxRetrySeconds, retryDelay_ * 2);
                                nextAttempt_ = now + retryDelay_;
                                // The first failure is a warning; the retries while the
                                // collector stays away are debug lines.
                                Log::At(http_->FailureLevel(options_.collectUrl), kTag, "upload of ", count,
                                        " events failed (", r.ok ? "status " + std::to_string(r.status) : r.error,
                                        "); retrying in ", retryDelay_, " s");
                            });
}

}  // namespace vestara
