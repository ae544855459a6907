// A recording remote-configuration service for tests: answers from the published values it is
// given, and can be told to fail, answer late (game time) or never answer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/DelayedCalls.h"
#include "services/RemoteConfigService.h"

namespace vestara {

class FakeRemoteConfig : public RemoteConfigService {
public:
    enum class Answer { Succeed, Fail, Never };

    // With a runtime, answers arrive at its completion step (after the delays below); without
    // one, at once.
    explicit FakeRemoteConfig(Runtime* runtime = nullptr);

    // What the next successful fetch gets.
    std::map<std::string, std::string> published;
    // The active set (set it to stand for values activated by an earlier run).
    std::map<std::string, std::string> active;
    DependencyStatus dependencies = DependencyStatus::Available;
    Answer fetchAnswer = Answer::Succeed;
    double fetchDelaySeconds = 0;
    bool activationNeverAnswers = false;  // Activate takes the values but never calls back

    // Recorded: every call by name, in order, and the registered defaults.
    std::vector<std::string> calls;
    std::map<std::string, std::string> defaults;
    int activations = 0;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(std::map<std::string, std::string> values, std::function<void()> done) override;
    void Fetch(std::function<void()> done) override;
    FetchStatus LastFetchStatus() const override { return status_; }
    void Activate(std::function<void(bool changed)> done) override;
    std::string GetString(const std::string& key) const override;
    double GetNumber(const std::string& key) const override;

private:
    FetchStatus status_ = FetchStatus::NoFetchYet;
    std::map<std::string, std::string> fetched_;
    bool haveFetched_ = false;
    DelayedCalls later_;
};

}  // namespace vestara
