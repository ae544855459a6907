// The boot scene's start-up sequence: consent, remote configuration and analytics, attribution
// and the social platform, one after the other with short pauses, then the main menu loads in the
// background and is switched to once consent, the loading animation and the tracking-permission
// step are all done. One per boot scene.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Scenes.h"
#include "services/Services.h"

namespace vestara {

class BootManager : public Behaviour, public Singleton<BootManager> {
public:
    static constexpr float kPause = 0.2f;
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kMainMenuIndex = 1;
    // The social platform is waited for at most this long (game time), then the boot goes on
    // without it, so a platform that never answers cannot hold the game on the loading screen.
    static constexpr float kSocialTimeoutSeconds = 10.f;

    explicit BootManager(const Services& services);

    bool consentDone = false;
    bool firebaseDone = false;
    bool adjustDone = false;
    bool ironsourceDone = false;    // reserved
    bool notificationDone = false;  // reserved
    bool fbDone = false;
    bool isAnimationDone = false;
    bool isATTDone = false;
    std::shared_ptr<SceneLoad> asyncLoad;

    // Starts attribution (the attribution controller's InitSdk); empty until that piece exists.
    std::function<void()> initAttribution;

    // The loading animation reached its end.
    void AnimationDone();

    void Created() override;
    void Start() override;

private:
    Routine BootSequence();
    Routine SceneLoader();
    void RequestConsent();
    void ConsentCompleted(const std::string& error);
    bool ReadyToShowMenu() const;

    Services services_;
    bool switchAllowed_ = false;
};

}  // namespace vestara
