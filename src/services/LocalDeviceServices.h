// Desktop and headless stand-ins for the phone's services: the gallery writes PNG files under the
// data folder, the rest record what the game asked for (answers arrive on the next frame).
#pragma once

#include <vector>

#include "services/DeviceServices.h"

namespace vestara {

class Files;
class Runtime;

class LocalGallery : public GalleryService {
public:
    LocalGallery(Runtime& runtime, Files* files) : runtime_(runtime), files_(files) {}
    GalleryPermission Permission() const override { return permission; }
    void RequestPermission(std::function<void(GalleryPermission)> done) override;
    // Writes gallery/<album>/<fileName> in the persistent root; names are path-checked.
    bool SaveImage(const Image& image, const std::string& album, const std::string& fileName) override;

    GalleryPermission permission = GalleryPermission::Granted;
    std::vector<std::string> saved;  // relative paths written

private:
    Runtime& runtime_;
    Files* files_;
};

class LocalShare : public ShareService {
public:
    struct Shared {
        std::string filePath, subject, text;
    };
    void ShareFile(const std::string& filePath, const std::string& subject, const std::string& text) override;
    std::vector<Shared> shared;
};

class LocalWebView : public WebViewService {
public:
    explicit LocalWebView(Runtime& runtime) : runtime_(runtime) {}
    bool Open(const std::string& url, int topMarginPixels, std::function<void(bool)> loaded) override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    std::string UserAgent() const override { return "Vestara-Desktop"; }

    std::string lastUrl;
    int lastTopMargin = 0;

private:
    Runtime& runtime_;
    bool open_ = false;
};

class LocalNotifications : public NotificationService {
public:
    explicit LocalNotifications(Runtime& runtime) : runtime_(runtime) {}
    NotificationPermission Permission() const override { return permission_; }
    void RequestPermission(std::function<void(NotificationPermission)> done) override;
    void RegisterChannel(const std::string& id, const std::string& name) override;
    void Schedule(const ScheduledNotification& notification) override;
    void CancelAll() override { scheduled.clear(); }

    // What a request answers (granted on the desktop).
    NotificationPermission answer = NotificationPermission::Granted;
    // The player's choice from now on: what a request answers and, once the game has asked, the
    // permission itself (as a change in the phone's settings would).
    void SetPlayerChoice(NotificationPermission choice);
    std::vector<std::string> channels;
    std::vector<ScheduledNotification> scheduled;

private:
    Runtime& runtime_;
    NotificationPermission permission_ = NotificationPermission::NotDetermined;
};

class LocalSupportDesk : public SupportDeskService {
public:
    void ShowHelpCenter() override { ++helpCenterShown; }
    void ShowRequestForm(const std::string& subject, const std::string& details) override;
    int helpCenterShown = 0;
    std::vector<std::string> requests;
};

class LocalNativeBridge : public NativeBridge {
public:
    std::string GetValue() const override { return {}; }
};

// The set a run uses.
struct LocalDeviceServices {
    LocalDeviceServices(Runtime& runtime, Files* files)
        : gallery(runtime, files), webView(runtime), notifications(runtime) {}
    LocalGallery gallery;
    LocalShare share;
    LocalWebView webView;
    LocalNotifications notifications;
    LocalSupportDesk supportDesk;
    LocalNativeBridge nativeBridge;
};

}  // namespace vestara
