/*
 * Runs the boot as two coroutines that meet through flags. BootSequence starts the consent request
 * without waiting for its answer, goes through the services in turn and then starts SceneLoader,
 * which loads the menu but holds back its activation. Service callbacks, AnimationDone and
 * ContextScreenManager raise the flags, in whatever order they finish, and SceneLoader polls them
 * once per frame. A service that is absent is logged and passed over, so it never blocks the menu.
 */
#include "game/shell/BootManager.h"

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/analytics/AnalyticsLogger.h"
#include "game/config/FirebaseController.h"
#include "services/ConsentService.h"
#include "services/SocialService.h"

namespace vestara {

namespace {

constexpr const char* kTag = "boot";

}  // namespace

BootManager::BootManager(const Services& services) : services_(services) {}

void BootManager::Created() {
    if (!ClaimInstance(this)) Log::Warn(kTag, "a second BootManager was made; the first one runs the boot");
}

void BootManager::AnimationDone() { isAnimationDone = true; }

void BootManager::Start() {
    // A second manager failed to claim the instance in Created and stops here, so the sequence and
    // its loading events run once.
    if (instance != this) return;
    GetRuntime().GetDevice().targetFrameRate = kTargetFrameRate;
    AnalyticsLogger::LogLoadingStart("app_open");
    StartRoutine(BootSequence());
}

void BootManager::RequestConsent() {
    ConsentService* consent = services_.consent;
    if (!consent) {
        Log::Warn(kTag, "no consent service; the boot goes on without one");
        ConsentCompleted({});
        return;
    }
    auto token = Token();
    // Each path through the two callbacks ends in ConsentCompleted: an error, ads already allowed,
    // or the form finished. The token is tested first because the answer can arrive after this
    // object is gone.
    consent->RequestConsentInfoUpdate(false, [this, token, consent](std::string error) {
        if (token.expired()) return;
        if (!error.empty()) {
            ConsentCompleted(error);
        } else if (consent->CanRequestAds()) {
            ConsentCompleted({});
        } else {
            consent->LoadAndShowFormIfRequired([this, token](std::string formError) {
                if (!token.expired()) ConsentCompleted(formError);
            });
        }
    });
}

void BootManager::ConsentCompleted(const std::string& error) {
    // A failing consent step never stops the boot; the error is only reported.
    if (!error.empty()) Log::Warn(kTag, "consent: ", error);
    consentDone = true;
}

Routine BootManager::BootSequence() {
    RequestConsent();
    co_await Wait(kPause);

    if (FirebaseController* firebase = FirebaseController::instance) {
        firebase->InitFirebase();
    } else {
        Log::Warn(kTag, "no remote configuration; the local defaults stay");
    }
    firebaseDone = true;
    co_await Wait(kPause);

    if (initAttribution) initAttribution();
    adjustDone = true;
    co_await Wait(kPause);

    if (SocialService* social = services_.social) {
        if (social->IsInitialized()) {
            social->ActivateApp();
            fbDone = true;
        } else {
            auto token = Token();
            // The launch is reported whenever the platform answers, even after the boot moved on.
            social->Init([this, token, social] {
                // Stays ahead of the token test because it needs only the service; the flag
                // belongs to this object and is written only while it lives.
                social->ActivateApp();
                if (!token.expired()) fbDone = true;
            });
        }
    } else {
        Log::Warn(kTag, "no social platform; the boot goes on without one");
        fbDone = true;
    }
    // If the wait starts at game time 5, it ends at 15 at the latest, or as soon as fbDone is set.
    double giveUpAt = GetRuntime().GetClock().GameTime() + kSocialTimeoutSeconds;
    co_await Until([this, giveUpAt] { return fbDone || GetRuntime().GetClock().GameTime() >= giveUpAt; });
    if (!fbDone) Log::Warn(kTag, "the social platform did not initialise within ", kSocialTimeoutSeconds, " s; going on");

    co_await NextFrame();
    StartRoutine(SceneLoader());
}

// The Firebase, attribution and social flags are left out on purpose: BootSequence has already
// passed those steps before the loader starts.
bool BootManager::ReadyToShowMenu() const { return consentDone && isAnimationDone && isATTDone; }

Routine BootManager::SceneLoader() {
    asyncLoad = GetRuntime().GetScenes().LoadAsync(kMainMenuIndex);
    if (!asyncLoad) {
        Log::Error(kTag, "the main menu cannot be loaded");
        co_return;
    }
    // Set before the first wait, so the menu cannot take over while a flag is still missing.
    asyncLoad->allowSceneActivation = false;
    while (!asyncLoad->isDone) {
        // switchAllowed_ keeps the two loading events to one report, since the loop goes on
        // running until the load is done.
        if (!switchAllowed_ && ReadyToShowMenu()) {
            switchAllowed_ = true;
            asyncLoad->allowSceneActivation = true;
            AnalyticsLogger::LogLoadingFinish("app_open", true);
            AnalyticsLogger::LogLoadingStart("home");
        }
        co_await NextFrame();
    }
}

}  // namespace vestara
