#include "services/LocalDeviceServices.h"

#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Files.h"
#include "io/ImageCodec.h"

namespace vestara {

namespace {
constexpr const char* kTag = "device";
}

void LocalGallery::RequestPermission(std::function<void(GalleryPermission)> done) {
    GalleryPermission answer = permission;
    runtime_.Post([done = std::move(done), answer] {
        if (done) done(answer);
    });
}

bool LocalGallery::SaveImage(const Image& image, const std::string& album, const std::string& fileName) {
    if (permission != GalleryPermission::Granted) {
        Log::Warn(kTag, "gallery: no permission to save '", fileName, "'");
        return false;
    }
    std::string rel = "gallery/" + album + "/" + fileName;
    if (!files_ || album.empty() || fileName.empty() || !Files::IsSafeRelativePath(rel) ||
        album.find('/') != std::string::npos || fileName.find('/') != std::string::npos) {
        Log::Warn(kTag, "gallery: refused to save under album '", album, "' as '", fileName, "'");
        return false;
    }
    if (!image.Valid()) {
        Log::Warn(kTag, "gallery: nothing to save for '", fileName, "'");
        return false;
    }
    if (!files_->WriteAtomic(FileRoot::Persistent, rel, ImageCodec::EncodePng(image))) return false;
    saved.push_back(rel);
    Log::Info(kTag, "gallery: saved ", rel);
    return true;
}

void LocalShare::ShareFile(const std::string& filePath, const std::string& subject, const std::string& text) {
    shared.push_back({filePath, subject, text});
    Log::Info(kTag, "share sheet: ", filePath);
}

bool LocalWebView::Open(const std::string& url, int topMarginPixels, std::function<void(bool)> loaded) {
    std::string lower = text::ToLower(url.substr(0, 8));
    bool allowed = text::StartsWith(lower, "http://") || text::StartsWith(lower, "https://") ||
                   text::StartsWith(lower, "file://");
    if (!allowed) Log::Warn(kTag, "web view: refused a URL that is not http, https or file");
    open_ = allowed;
    if (allowed) {
        lastUrl = url;
        lastTopMargin = topMarginPixels;
    }
    runtime_.Post([loaded = std::move(loaded), allowed] {
        if (loaded) loaded(allowed);
    });
    return allowed;
}

void LocalNotifications::RequestPermission(std::function<void(NotificationPermission)> done) {
    permission_ = answer;
    runtime_.Post([done = std::move(done), a = answer] {
        if (done) done(a);
    });
}

void LocalNotifications::SetPlayerChoice(NotificationPermission choice) {
    answer = choice;
    if (permission_ != NotificationPermission::NotDetermined) permission_ = choice;
}

void LocalNotifications::RegisterChannel(const std::string& id, const std::string& name) {
    for (auto& c : channels)
        if (c == id) return;
    channels.push_back(id);
    Log::Debug(kTag, "notification channel ", id, " (", name, ")");
}

void LocalNotifications::Schedule(const ScheduledNotification& notification) {
    if (permission_ != NotificationPermission::Granted) {
        Log::Warn(kTag, "notification not scheduled: no permission");
        return;
    }
    scheduled.push_back(notification);
    Log::Debug(kTag, "notification scheduled at ", notification.fireLocalUnix, ": ", notification.title);
}

void LocalSupportDesk::ShowRequestForm(const std::string& subject, const std::string& details) {
    requests.push_back(subject + "\n" + details);
    Log::Info(kTag, "support request form: ", subject);
}

}  // namespace vestara
