/*
 * Plays a fetch-then-activate cycle in memory: Fetch copies the published values aside, and
 * Activate makes them the active set that the getters read before the defaults. Answers go through
 * later_, so without a runtime they arrive before the call returns.
 */
#include "services/FakeRemoteConfig.h"

#include "engine/core/Text.h"

namespace vestara {

FakeRemoteConfig::FakeRemoteConfig(Runtime* runtime) : later_(runtime) {}

void FakeRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    calls.push_back("CheckAndFixDependencies");
    later_.After(0, [this, done = std::move(done)] {
        if (done) done(dependencies);
    });
}

void FakeRemoteConfig::SetDefaults(std::map<std::string, std::string> values, std::function<void()> done) {
    calls.push_back("SetDefaults");
    defaults = std::move(values);
    later_.After(0, [done = std::move(done)] {
        if (done) done();
    });
}

void FakeRemoteConfig::Fetch(std::function<void()> done) {
    calls.push_back("Fetch");
    status_ = FetchStatus::Pending;
    // The status stays Pending and done is dropped.
    if (fetchAnswer == Answer::Never) return;
    later_.After(fetchDelaySeconds, [this, done = std::move(done)] {
        // Read when the answer is due, so a change made during the delay still counts.
        if (fetchAnswer == Answer::Succeed) {
            fetched_ = published;
            haveFetched_ = true;
            status_ = FetchStatus::Success;
        } else {
            status_ = FetchStatus::Failure;
        }
        if (done) done();
    });
}

void FakeRemoteConfig::Activate(std::function<void(bool changed)> done) {
    calls.push_back("Activate");
    ++activations;
    // Compared before active is overwritten. With active a=1 and fetched a=2 this is true; a
    // second Activate without a new fetch gives false.
    bool changed = haveFetched_ && fetched_ != active;
    if (haveFetched_) active = fetched_;
    haveFetched_ = false;
    if (activationNeverAnswers) return;
    later_.After(0, [done = std::move(done), changed] {
        if (done) done(changed);
    });
}

std::string FakeRemoteConfig::GetString(const std::string& key) const {
    // An active key wins even when its value is empty.
    if (auto it = active.find(key); it != active.end()) return it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return it->second;
    return {};
}

double FakeRemoteConfig::GetNumber(const std::string& key) const {
    return text::ParseDouble(GetString(key)).value_or(0.0);
}

}  // namespace vestara
