// Desktop and headless stand-ins for the phone's services. The gallery writes PNG files in an
// album folder: the user's pictures folder on the desktop, under the data folder headless and in
// tests. The share sheet keeps a copy of the picture beside the gallery's and hands its text to
// the clipboard where there is one; the web view opens http(s) pages in the default browser when
// told to; support requests go to an outbox in the data folder. Everything is recorded as well, so
// tests and the driver can see what the game asked for (answers arrive on the next frame).
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "engine/core/Lifetime.h"
#include "services/DeviceServices.h"

namespace vestara {

class Files;
class Http;
class Runtime;

class LocalGallery : public GalleryService {
public:
    LocalGallery(Runtime& runtime, Files* files) : runtime_(runtime), files_(files) {}
    GalleryPermission Permission() const override { return permission; }
    void RequestPermission(std::function<void(GalleryPermission)> done) override;
    // Writes <album>/<fileName> under albumRoot when it is set, else gallery/<album>/<fileName> in
    // the persistent root; names are path-checked (one component each).
    bool SaveImage(const Image& image, const std::string& album, const std::string& fileName) override;

    // The user's pictures folder: $XDG_PICTURES_DIR, else the one the user's folder settings
    // ($XDG_CONFIG_HOME/user-dirs.dirs) name, else ~/Pictures; empty without a home folder.
    static std::filesystem::path PicturesFolder();
    // The folder of an album (empty when the name is refused).
    std::filesystem::path AlbumFolder(const std::string& album) const;

    GalleryPermission permission = GalleryPermission::Granted;
    std::filesystem::path albumRoot;  // empty: the data folder
    std::vector<std::string> saved;   // paths written: relative to the data folder, or whole

private:
    Runtime& runtime_;
    Files* files_;
};

class LocalShare : public ShareService {
public:
    struct Shared {
        std::string filePath, subject, text;
    };
    // Records the share; with copyFolder set the picture is copied there as "Vestara - <its
    // name>", and setClipboard (when set) is handed the subject and the text.
    void ShareFile(const std::string& filePath, const std::string& subject, const std::string& text) override;
    std::vector<Shared> shared;
    std::filesystem::path copyFolder;
    std::function<bool(const std::string&)> setClipboard;
    std::vector<std::string> copies;  // pictures copied for the player to pass on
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
    // The desktop's web view is the default browser: http(s) pages go to the device's OpenUrl.
    bool openInBrowser = false;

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
    static constexpr const char* kOutbox = "support/outbox";
    LocalSupportDesk(Runtime& runtime, Files* files) : runtime_(runtime), files_(files) {}
    void ShowHelpCenter() override { ++helpCenterShown; }
    void ShowRequestForm(const std::string& subject, const std::string& details) override;
    bool Ready() const override { return ready; }
    void ClearStoredRequest() override { ++cleared; }
    // Writes the request as JSON to support/outbox/request-<device UTC ms>-<n>.json in the
    // persistent root (the data folder) and records it. When uploads are allowed, every request
    // waiting in the outbox is then posted to the collector (as a "support_request" event) and
    // moved to support/sent once it answers 2xx; a failed one waits for the next request.
    bool SubmitRequest(const std::string& subject, const std::string& details,
                       const std::vector<std::string>& tags) override;
    static constexpr const char* kSent = "support/sent";
    Http* http = nullptr;
    std::string collectUrl;
    std::function<bool()> uploadAllowed;  // unset: never (the player's consent decides)
    std::vector<std::string> sent;        // relative paths moved to support/sent
    bool ready = true;
    int helpCenterShown = 0;
    int cleared = 0;
    std::vector<std::string> requests;  // subject, a line break, details
    std::vector<std::string> outbox;    // relative paths written

private:
    void UploadOutbox();

    Runtime& runtime_;
    Files* files_;
    Lifetime lifetime_;
};

class LocalNativeBridge : public NativeBridge {
public:
    std::string GetValue() const override { return {}; }
};

// The set a run uses.
struct LocalDeviceServices {
    LocalDeviceServices(Runtime& runtime, Files* files)
        : gallery(runtime, files), webView(runtime), notifications(runtime), supportDesk(runtime, files) {}
    LocalGallery gallery;
    LocalShare share;
    LocalWebView webView;
    LocalNotifications notifications;
    LocalSupportDesk supportDesk;
    LocalNativeBridge nativeBridge;
};

}  // namespace vestara
