// A recording consent service for tests: a form may be required or not, each step can fail with
// an error text, answer late (game time) or never answer, and the form "shown" decides as told.
#pragma once

#include <string>
#include <vector>

#include "services/ConsentService.h"
#include "services/DelayedCalls.h"

namespace vestara {

class FakeConsent : public ConsentService {
public:
    explicit FakeConsent(Runtime* runtime = nullptr) : later_(runtime) {}

    bool formRequired = true;
    ConsentDecision decision = ConsentDecision::Unknown;
    ConsentDecision formAnswer = ConsentDecision::Accepted;  // what the player picks on the form
    std::string updateError;  // RequestConsentInfoUpdate reports this
    std::string formError;    // LoadAndShowFormIfRequired reports this
    double delaySeconds = 0;
    bool neverAnswer = false;
    std::vector<std::string> calls;

    void RequestConsentInfoUpdate(bool, std::function<void(std::string)> done) override {
        calls.push_back("RequestConsentInfoUpdate");
        if (neverAnswer) return;
        later_.After(delaySeconds, [this, done = std::move(done)] {
            if (done) done(updateError);
        });
    }
    bool CanRequestAds() const override { return decision != ConsentDecision::Unknown; }
    bool FormRequired() const override { return formRequired && decision == ConsentDecision::Unknown; }
    void LoadAndShowFormIfRequired(std::function<void(std::string)> done) override {
        calls.push_back("LoadAndShowFormIfRequired");
        if (neverAnswer) return;
        later_.After(delaySeconds, [this, done = std::move(done)] {
            if (formError.empty() && FormRequired()) decision = formAnswer;
            if (done) done(formError);
        });
    }
    ConsentDecision Decision() const override { return decision; }

private:
    DelayedCalls later_;
};

}  // namespace vestara
