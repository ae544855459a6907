// The consent step kept on the device: with no stored decision in the preference store a form is
// required; it is the popup prefab "services/consent" (what is collected and why, with the buttons
// consentAccept and consentDecline) shown on the active scene, and it completes when the player
// taps one. The decision is stored; a declined consent keeps analytics on the device (uploads
// off). Later launches need no form.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/Signal.h"
#include "services/ConsentService.h"

namespace vestara {

class AnalyticsService;
class Node;
class Prefabs;
class Prefs;
class Runtime;

class LocalConsent : public ConsentService {
public:
    static constexpr const char* kDecisionKey = "consent_decision";  // int: 1 accepted, 2 declined
    static constexpr const char* kFormPrefab = "services/consent";

    // prefs keeps the decision (null: nothing kept, the form is asked each launch); analytics is
    // told whether uploads are allowed; prefabs builds the form.
    LocalConsent(Runtime& runtime, Prefs* prefs, Prefabs* prefabs, AnalyticsService* analytics);
    ~LocalConsent() override;

    void RequestConsentInfoUpdate(bool underAgeOfConsent, std::function<void(std::string error)> done) override;
    bool CanRequestAds() const override;
    bool FormRequired() const override;
    void LoadAndShowFormIfRequired(std::function<void(std::string error)> done) override;
    ConsentDecision Decision() const override { return decision_; }

    // The form shown now (null when none).
    Node* Form() const { return form_; }

private:
    void Decide(ConsentDecision decision);
    void CloseForm(const std::string& error);

    Runtime& runtime_;
    Prefs* prefs_;
    Prefabs* prefabs_;
    AnalyticsService* analytics_;
    ConsentDecision decision_ = ConsentDecision::Unknown;
    Node* form_ = nullptr;
    std::function<void(std::string)> formDone_;
    ScopedConnection accept_;
    ScopedConnection decline_;
    ScopedConnection sceneChanged_;
    Lifetime lifetime_;
};

}  // namespace vestara
