// The outside services one run uses, wired by the application: local implementations in the game,
// recording fakes in tests. Game code reaches them only through the controllers that own them.
#pragma once

namespace vestara {

class AdNetworkService;
class AdQualityService;
class AdRevenueService;
class AnalyticsService;
class AttributionService;
class ConsentService;
class RemoteConfigService;
class SocialService;
class GalleryService;
class ShareService;
class WebViewService;
class NotificationService;
class SupportDeskService;
class NativeBridge;
class ScreenCapture;

struct Services {
    RemoteConfigService* remoteConfig = nullptr;
    AnalyticsService* analytics = nullptr;
    ConsentService* consent = nullptr;
    SocialService* social = nullptr;
    AdNetworkService* adNetwork = nullptr;
    AdQualityService* adQuality = nullptr;
    AttributionService* attribution = nullptr;  // the first attribution service
    AdRevenueService* adRevenue = nullptr;      // the second
    GalleryService* gallery = nullptr;
    ShareService* share = nullptr;
    WebViewService* webView = nullptr;
    NotificationService* notifications = nullptr;
    SupportDeskService* supportDesk = nullptr;
    NativeBridge* nativeBridge = nullptr;
    ScreenCapture* screenCapture = nullptr;  // null: no picture of the screen can be taken
};

}  // namespace vestara
