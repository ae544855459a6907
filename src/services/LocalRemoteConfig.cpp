/*
 * Serves configuration values from two layers, the active set and the defaults, and refreshes the
 * active one over HTTP. A fetch fills fetched_ alone; readers see the new values once Activate has
 * moved them to active_ and written them to activeFile_, which the constructor reads on the next
 * launch. The network answer and the kept file go through the same ParseParameters, so Activate
 * must write the format it accepts. requestId_ is nonzero while a request is in flight, and
 * haveFetched_ marks a result not yet activated.
 */
#include "services/LocalRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/Json.h"

namespace vestara {

namespace {
constexpr const char* kTag = "remote-config";
}

LocalRemoteConfig::LocalRemoteConfig(Runtime& runtime, Http* http, std::string url, std::filesystem::path activeFile)
    : runtime_(runtime), http_(http), url_(std::move(url)), activeFile_(std::move(activeFile)) {
    LoadActive();
}

LocalRemoteConfig::~LocalRemoteConfig() {
    // The pending request's callback uses this object, so it is cancelled before the members go.
    if (http_ && requestId_) http_->Cancel(requestId_);
}

void LocalRemoteConfig::LoadActive() {
    if (activeFile_.empty()) return;
    auto text = Files::ReadWholeFile(activeFile_);
    // A file that cannot be read, as on a first launch, is passed over without a log line here;
    // active_ stays empty and the defaults apply.
    if (!text) return;
    std::map<std::string, std::string> values;
    if (!ParseParameters(*text, values)) {
        Log::Warn(kTag, "the values kept from an earlier run (", activeFile_.string(), ") are unreadable; ignored");
        return;
    }
    active_ = std::move(values);
    Log::Info(kTag, active_.size(), " values active from an earlier run");
}

bool LocalRemoteConfig::ParseParameters(std::string_view text, std::map<std::string, std::string>& out) {
    nlohmann::json doc;
    if (!ParseJson(text, doc, "published configuration")) return false;
    if (!doc.is_object() || !doc.contains("parameters") || !doc["parameters"].is_object()) {
        Log::Warn(kTag, "published configuration: expected {\"parameters\":{...}}");
        return false;
    }
    // Values are gathered in a local map and moved to out at the end, so a refused document leaves
    // out as it was.
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : doc["parameters"].items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // Everything is stored as text: {"speed":1.5,"on":true} gives "1.5" and "true", and
            // GetNumber turns the first back into 1.5.
            values[key] = DumpJson(value);
        } else {
            Log::Warn(kTag, "published value of \"", key, "\" is a ", value.type_name(), ", not text; skipped");
        }
    }
    out = std::move(values);
    return true;
}

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    runtime_.Post([token = lifetime_.Token(), done = std::move(done)] {
        if (!token.expired() && done) done(DependencyStatus::Available);
    });
}

void LocalRemoteConfig::SetDefaults(std::map<std::string, std::string> defaults, std::function<void()> done) {
    // The new defaults replace the whole earlier map and can be read at once, before done is
    // called.
    defaults_ = std::move(defaults);
    runtime_.Post([token = lifetime_.Token(), done = std::move(done)] {
        if (!token.expired() && done) done();
    });
}

void LocalRemoteConfig::Finish(FetchStatus status, std::function<void()> done) {
    // The status is set first, so done can read the outcome through LastFetchStatus.
    status_ = status;
    if (done) done();
}

void LocalRemoteConfig::Fetch(std::function<void()> done) {
    // A new fetch takes the place of one still in flight, so two answers do not compete for
    // fetched_.
    if (http_ && requestId_) http_->Cancel(requestId_);
    requestId_ = 0;
    if (url_.empty() || !http_ || !http_->Reachable()) {
        Log::Info(kTag, url_.empty() || !http_ ? "no configuration server is set; fetch failed"
                                               : "offline; fetch failed");
        // The status changes inside this call while done is posted, so the callback does not run
        // in the middle of the caller's own code.
        status_ = FetchStatus::Failure;
        runtime_.Post([token = lifetime_.Token(), done = std::move(done)] {
            if (!token.expired() && done) done();
        });
        return;
    }
    status_ = FetchStatus::Pending;
    // Our own limits for this request; the client's options are restored at once.
    HttpOptions saved = http_->Options();
    HttpOptions mine = saved;
    mine.totalTimeoutMs = kFetchTimeoutMs;
    // The limit can shorten the client's connect timeout but not lengthen it: 5000 stays 5000, and
    // 30000 becomes 20000.
    mine.connectTimeoutMs = std::min(mine.connectTimeoutMs, kFetchTimeoutMs);
    mine.maxBodyBytes = kMaxAnswerBytes;
    http_->SetOptions(mine);
    requestId_ = http_->Get(url_, lifetime_.Token(), [this, done = std::move(done)](const HttpResponse& r) {
        // Cleared before done can run, so a callback that fetches again does not cancel a request
        // that has already finished.
        requestId_ = 0;
        if (!r.Succeeded()) {
            // Once per failing server; the fetches of later runs of the sequence log at debug level.
            Log::At(http_->FailureLevel(url_), kTag, "fetch failed: ",
                    r.ok ? "status " + std::to_string(r.status) : r.error);
            Finish(FetchStatus::Failure, done);
            return;
        }
        std::map<std::string, std::string> values;
        if (!ParseParameters(r.body, values)) {
            Log::Warn(kTag, "fetch answer is malformed; fetch failed");
            Finish(FetchStatus::Failure, done);
            return;
        }
        // Reached after a full parse, so a failed fetch keeps an earlier result that still waits
        // for Activate.
        fetched_ = std::move(values);
        haveFetched_ = true;
        Log::Info(kTag, "fetched ", fetched_.size(), " published values");
        Finish(FetchStatus::Success, done);
    });
    http_->SetOptions(saved);
}

void LocalRemoteConfig::Activate(std::function<void(bool changed)> done) {
    bool changed = false;
    if (haveFetched_) {
        // Compared before the assignment. Going from {"a":"1"} to {"a":"2"} reports true; a second
        // Activate without a new fetch reports false. The set is replaced, not merged, so a key no
        // longer published falls back to its default.
        changed = fetched_ != active_;
        active_ = fetched_;
        haveFetched_ = false;
        if (!activeFile_.empty()) {
            // Starting from an explicit object makes an empty set save as {"parameters":{}}; a
            // default json value would be null, which ParseParameters refuses at the next launch.
            nlohmann::json params = nlohmann::json::object();
            for (const auto& [key, value] : active_) params[key] = value;
            nlohmann::json doc = {{"parameters", std::move(params)}};
            if (!Files::WriteFileAtomic(activeFile_, DumpJson(doc)))
                Log::Error(kTag, "cannot keep the active values in ", activeFile_.string(),
                           "; they hold for this run only");
        }
    }
    runtime_.Post([token = lifetime_.Token(), done = std::move(done), changed] {
        if (!token.expired() && done) done(changed);
    });
}

std::string LocalRemoteConfig::GetString(const std::string& key) const {
    // An active value wins even when it is an empty string.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

double LocalRemoteConfig::GetNumber(const std::string& key) const {
    // A missing key and text that does not parse both give 0, so the caller cannot tell them from
    // a published 0.
    return text::ParseDouble(GetString(key)).value_or(0.0);
}

}  // namespace vestara
