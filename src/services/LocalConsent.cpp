/*
 * Keeps the player's consent decision and runs the form that asks for it. The constructor restores
 * a stored decision and tells analytics whether it may upload; LoadAndShowFormIfRequired then
 * either posts an answer or builds the form and holds its callback in formDone_. A tap goes
 * through Decide, a scene change straight to CloseForm, and CloseForm hands the callback its
 * result directly, without a post.
 */
#include "services/LocalConsent.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "io/Prefs.h"
#include "services/AnalyticsService.h"

namespace vestara {

namespace {
constexpr const char* kTag = "consent";
constexpr int32_t kAccepted = 1;
constexpr int32_t kDeclined = 2;
}  // namespace

LocalConsent::LocalConsent(Runtime& runtime, Prefs* prefs, Prefabs* prefabs, AnalyticsService* analytics)
    : runtime_(runtime), prefs_(prefs), prefabs_(prefabs), analytics_(analytics) {
    if (prefs_ && prefs_->Has(kDecisionKey)) {
        int32_t stored = prefs_->GetInt(kDecisionKey, 0);
        if (stored == kAccepted) {
            decision_ = ConsentDecision::Accepted;
        } else if (stored == kDeclined) {
            decision_ = ConsentDecision::Declined;
        } else {
            Log::Warn(kTag, "stored consent decision ", stored, " is not one we write; asking again");
        }
    }
    // This runs for an unknown decision too, so uploads stay off until the player accepts.
    if (analytics_) analytics_->SetUploadAllowed(decision_ == ConsentDecision::Accepted);
}

LocalConsent::~LocalConsent() = default;

void LocalConsent::RequestConsentInfoUpdate(bool /*underAgeOfConsent*/, std::function<void(std::string)> done) {
    runtime_.Post([token = lifetime_.Token(), done = std::move(done)] {
        if (!token.expired() && done) done("");
    });
}

// A declined decision passes as well; it is the lack of an answer that holds ads back.
bool LocalConsent::CanRequestAds() const { return decision_ != ConsentDecision::Unknown; }

bool LocalConsent::FormRequired() const { return decision_ == ConsentDecision::Unknown; }

void LocalConsent::LoadAndShowFormIfRequired(std::function<void(std::string)> done) {
    auto answer = [this](std::function<void(std::string)> fn, std::string error) {
        runtime_.Post([token = lifetime_.Token(), fn = std::move(fn), error = std::move(error)] {
            if (!token.expired() && fn) fn(error);
        });
    };
    if (!FormRequired()) {
        answer(std::move(done), "");
        return;
    }
    if (form_) {
        answer(std::move(done), "the consent form is already shown");
        return;
    }
    if (!prefabs_) {
        answer(std::move(done), "the consent form cannot be built here");
        return;
    }
    Node* form = prefabs_->Instantiate(kFormPrefab, nullptr);
    if (!form) {
        answer(std::move(done), "the consent form could not be built");
        return;
    }
    PrefabBinder bind(*form, "LocalConsent");
    Button* accept = bind.Get<Button>("panel/consentAccept");
    Button* decline = bind.Get<Button>("panel/consentDecline");
    // form_ and formDone_ are set after this check, so a failed build leaves no form recorded as
    // open and a later call can try again.
    if (!bind.Ok()) {
        runtime_.Destroy(form);
        answer(std::move(done), "the consent form lacks its buttons");
        return;
    }
    form_ = form;
    formDone_ = std::move(done);
    accept_ = accept->onClick.Connect([this] { Decide(ConsentDecision::Accepted); });
    decline_ = decline->onClick.Connect([this] { Decide(ConsentDecision::Declined); });
    // Unlike a tap, a scene change stores no decision: FormRequired stays true and the form can be
    // asked for again.
    sceneChanged_ = runtime_.GetScenes().changed.Connect([this](const std::string&) {
        form_ = nullptr;  // it went with the scene
        CloseForm("the consent form was closed by a scene change");
    });
    Log::Info(kTag, "consent form shown");
}

void LocalConsent::Decide(ConsentDecision decision) {
    // Set before CloseForm runs the callback, which therefore already sees FormRequired as false.
    decision_ = decision;
    if (prefs_) prefs_->SetInt(kDecisionKey, decision == ConsentDecision::Accepted ? kAccepted : kDeclined);
    if (analytics_) analytics_->SetUploadAllowed(decision == ConsentDecision::Accepted);
    Log::Info(kTag, decision == ConsentDecision::Accepted ? "accepted" : "declined");
    CloseForm("");
}

void LocalConsent::CloseForm(const std::string& error) {
    if (form_) runtime_.Destroy(form_);
    form_ = nullptr;
    // The callback is moved out and the state cleared before it runs, so it may ask for a form
    // again without meeting the old one or having new connections cut.
    auto done = std::move(formDone_);
    formDone_ = nullptr;
    accept_.Disconnect();
    decline_.Disconnect();
    sceneChanged_.Disconnect();
    if (done) done(error);
}

}  // namespace vestara
