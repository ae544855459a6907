// The outside services one run uses, wired by the application: local implementations in the game,
// recording fakes in tests. Game code reaches them only through the controllers that own them.
#pragma once

namespace vestara {

class AnalyticsService;
class ConsentService;
class RemoteConfigService;
class SocialService;

struct Services {
    RemoteConfigService* remoteConfig = nullptr;
    AnalyticsService* analytics = nullptr;
    ConsentService* consent = nullptr;
    SocialService* social = nullptr;
};

}  // namespace vestara
