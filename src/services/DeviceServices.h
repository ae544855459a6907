// The phone's own services the game calls on: the gallery, the share sheet, an in-app web view
// with a script bridge, local notifications, the customer-support desk, the native bridge and the
// read-back of the drawn screen.
// Each is an interface; the local implementations (LocalDeviceServices.h) work on the desktop and
// headless, recording what was asked so tests and the driver can see it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io/Image.h"

namespace vestara {

enum class GalleryPermission { Granted, Denied, DeniedDontAskAgain };

class GalleryService {
public:
    virtual ~GalleryService() = default;
    virtual GalleryPermission Permission() const = 0;
    virtual void RequestPermission(std::function<void(GalleryPermission)> done) = 0;
    // Saves the picture as a PNG in the named album; false with a log line on failure.
    virtual bool SaveImage(const Image& image, const std::string& album, const std::string& fileName) = 0;
};

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual void ShareFile(const std::string& filePath, const std::string& subject, const std::string& text) = 0;
};

class WebViewService {
public:
    virtual ~WebViewService() = default;
    // Opens the view below a top margin (screen pixels) on an http(s) or file URL; loaded(ok) follows.
    virtual bool Open(const std::string& url, int topMarginPixels, std::function<void(bool loaded)> loaded) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The user-agent text the page's script bridge reports.
    virtual std::string UserAgent() const = 0;
};

enum class NotificationPermission { NotDetermined, Granted, Denied };

struct ScheduledNotification {
    std::string title;
    std::string text;
    int64_t fireLocalUnix = 0;  // local wall-clock time, read as Unix seconds
    std::string channel;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual NotificationPermission Permission() const = 0;
    virtual void RequestPermission(std::function<void(NotificationPermission)> done) = 0;
    virtual void RegisterChannel(const std::string& id, const std::string& name) = 0;
    virtual void Schedule(const ScheduledNotification& notification) = 0;
    virtual void CancelAll() = 0;
};

class SupportDeskService {
public:
    virtual ~SupportDeskService() = default;
    virtual void ShowHelpCenter() = 0;
    virtual void ShowRequestForm(const std::string& subject, const std::string& details) = 0;
    // The desk has finished starting up (requests before that are refused).
    virtual bool Ready() const { return true; }
    // Forgets what a form left half filled in.
    virtual void ClearStoredRequest() {}
    // Files a request the player wrote in the game's own form; false (logged) when it was not kept.
    virtual bool SubmitRequest(const std::string& subject, const std::string& details,
                               const std::vector<std::string>& tags) = 0;
};

// The frame last drawn, read back as a picture (none where nothing is drawn, as headless).
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual std::optional<Image> Capture() = 0;
};

class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    // A platform value the game shows (the web user agent on phones; empty on this platform).
    virtual std::string GetValue() const = 0;
};

}  // namespace vestara
