/*
 * Answers the game's gallery, sharing, web view, notification and support calls on the local
 * machine and records what was asked in public fields. Permission and page-load answers are posted
 * to the runtime, so state such as permission_ and open_ changes inside the call and the callback
 * comes later. The gallery checks permission, names and image before it encodes, then writes under
 * albumRoot or the data folder. A support request is written to the outbox first and uploaded from
 * that file, so a failed post leaves it there for another attempt.
 */
#include "services/LocalDeviceServices.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/ImageCodec.h"

namespace vestara {

namespace fs = std::filesystem;

namespace {
constexpr const char* kTag = "device";

// One safe path component (no folder steps, nothing that leaves its folder).
bool SafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && Files::IsSafeRelativePath(name);
}

// XDG_PICTURES_DIR="$HOME/Pictures" in the user's folder settings; empty when not named there.
fs::path PicturesFromUserDirs(const fs::path& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to .config in the home folder.
    fs::path file = (config && *config ? fs::path(config) : home / ".config") / "user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // rfind with position 0 is a prefix test, so a commented-out line starting with # does not
        // match. The first line that matches decides the result.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The size test keeps a lone quote mark, which is both front and back, from being cut as
        // if it were a pair.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // relative_path drops the leading slash, since joining an absolute path would replace
        // home. For "$HOME/Pictures" the rest is "/Pictures", which becomes "Pictures" and is
        // joined to home.
        if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
        if (!value.empty() && value.front() == '/') return value;
        return {};  // the format allows only these two forms
    }
    return {};
}
}  // namespace

fs::path LocalGallery::PicturesFolder() {
    // A relative value is passed over here and the search goes on with HOME.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    // Without an absolute HOME the result is empty, even when XDG_CONFIG_HOME points to a settings
    // file.
    if (!home || *home != '/') return {};
    fs::path named = PicturesFromUserDirs(home);
    return named.empty() ? fs::path(home) / "Pictures" : named;
}

// Applies the same choice of root as SaveImage: albumRoot wins, and the data folder is used when
// it is empty. The path is only worked out here; the folder may not exist yet.
fs::path LocalGallery::AlbumFolder(const std::string& album) const {
    if (!SafeName(album)) return {};
    if (!albumRoot.empty()) return albumRoot / album;
    if (!files_) return {};
    auto resolved = files_->Resolve(FileRoot::Persistent, "gallery/" + album);
    return resolved ? *resolved : fs::path();
}

void LocalGallery::RequestPermission(std::function<void(GalleryPermission)> done) {
    // The value is copied now, so a change to permission before the post runs does not alter this
    // answer.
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
    // The first condition also guarantees that files_ is not null at the WriteAtomic call below,
    // which is reached when albumRoot is empty.
    if ((albumRoot.empty() && !files_) || !SafeName(album) || !SafeName(fileName)) {
        Log::Warn(kTag, "gallery: refused to save under album '", album, "' as '", fileName, "'");
        return false;
    }
    if (!image.Valid()) {
        Log::Warn(kTag, "gallery: nothing to save for '", fileName, "'");
        return false;
    }
    const std::string png = ImageCodec::EncodePng(image);
    if (!albumRoot.empty()) {
        const fs::path target = albumRoot / album / fileName;
        // The path is recorded after a successful write, so saved lists no file that failed.
        if (!Files::WriteFileAtomic(target, png)) return false;  // logged
        saved.push_back(target.string());
        Log::Info(kTag, "gallery: saved ", target.string());
        return true;
    }
    if (!files_->WriteAtomic(FileRoot::Persistent, rel, png)) return false;
    // Here the path is relative to the data folder, while the albumRoot branch records the whole
    // target path.
    saved.push_back(rel);
    Log::Info(kTag, "gallery: saved ", rel);
    return true;
}

void LocalShare::ShareFile(const std::string& filePath, const std::string& subject, const std::string& text) {
    // The share is recorded before the file is read, so it appears in shared even if the picture
    // is missing or the copy fails.
    shared.push_back({filePath, subject, text});
    Log::Info(kTag, "share sheet: ", filePath);
    if (!copyFolder.empty()) {
        const std::string name = fs::path(filePath).filename().string();
        auto bytes = Files::ReadWholeFile(filePath);
        const fs::path target = copyFolder / ("Vestara - " + name);
        // The name is empty when filePath ends in a slash. Either failure skips the copy, but the
        // clipboard below still gets its text.
        if (!bytes || name.empty()) {
            Log::Warn(kTag, "share sheet: no picture at ", filePath, " to pass on");
        } else if (Files::WriteFileAtomic(target, *bytes)) {
            copies.push_back(target.string());
            Log::Info(kTag, "share sheet: the picture to pass on is ", target.string());
        }
    }
    if (setClipboard && !setClipboard(subject + "\n" + text)) Log::Warn(kTag, "share sheet: the clipboard took no text");
}

bool LocalWebView::Open(const std::string& url, int topMarginPixels, std::function<void(bool)> loaded) {
    std::string lower = text::ToLower(url.substr(0, 8));
    bool allowed = text::StartsWith(lower, "http://") || text::StartsWith(lower, "https://") ||
                   text::StartsWith(lower, "file://");
    if (!allowed) Log::Warn(kTag, "web view: refused a URL that is not http, https or file");
    // A refused URL also marks a page that was open as closed; lastUrl and lastTopMargin keep the
    // values of the last accepted one.
    open_ = allowed;
    if (allowed) {
        lastUrl = url;
        lastTopMargin = topMarginPixels;
        if (openInBrowser && !text::StartsWith(lower, "file://")) runtime_.GetDevice().OpenUrl(url);
        if (openInBrowser && text::StartsWith(lower, "file://"))
            Log::Info(kTag, "web view: a page of the game stays in the game: ", url);
    }
    // Posted for a refusal too, so the caller gets its callback with false as well as the return
    // value.
    runtime_.Post([loaded = std::move(loaded), allowed] {
        if (loaded) loaded(allowed);
    });
    return allowed;
}

void LocalNotifications::RequestPermission(std::function<void(NotificationPermission)> done) {
    // The permission changes at once, before the callback. The post carries its own copy of the
    // answer, so a later SetPlayerChoice does not change what this request reports.
    permission_ = answer;
    runtime_.Post([done = std::move(done), a = answer] {
        if (done) done(a);
    });
}

void LocalNotifications::SetPlayerChoice(NotificationPermission choice) {
    answer = choice;
    // Before the first request the permission stays NotDetermined and the choice just waits in
    // answer.
    if (permission_ != NotificationPermission::NotDetermined) permission_ = choice;
}

// Registering an id again has no effect. The name goes to the log and is not kept.
void LocalNotifications::RegisterChannel(const std::string& id, const std::string& name) {
    for (auto& c : channels)
        if (c == id) return;
    channels.push_back(id);
    Log::Debug(kTag, "notification channel ", id, " (", name, ")");
}

void LocalNotifications::Schedule(const ScheduledNotification& notification) {
    // NotDetermined is refused like a denial, so RequestPermission must have been called, and have
    // set Granted, before anything is scheduled.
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

// True means the request was kept in the outbox, not that it was uploaded. The checks and the
// write come before anything is recorded, so a refused request appears in neither outbox nor
// requests.
bool LocalSupportDesk::SubmitRequest(const std::string& subject, const std::string& details,
                                     const std::vector<std::string>& tags) {
    if (!ready) {
        Log::Warn(kTag, "support: the desk is not ready; the request is not kept");
        return false;
    }
    if (!files_) {
        Log::Warn(kTag, "support: no data folder for the request outbox");
        return false;
    }
    const double utc = runtime_.GetClock().DeviceUtcSeconds();
    // ordered_json writes the keys in the order given here instead of sorting them.
    nlohmann::ordered_json request{{"subject", subject},
                                   {"details", details},
                                   {"tags", tags},
                                   {"device_utc", static_cast<int64_t>(utc)},
                                   {"app_version", runtime_.GetDevice().appVersion},
                                   {"app", runtime_.GetDevice().appIdentifier}};
    // The count tells apart requests made within the same millisecond of a run. With utc
    // 1700000000.25 and an empty outbox the name is request-1700000000250-1.json.
    const std::string rel = std::string(kOutbox) + "/request-" + std::to_string(static_cast<int64_t>(utc * 1000)) +
                            "-" + std::to_string(outbox.size() + 1) + ".json";
    // The replace handler matters because the text may hold invalid UTF-8, on which dump would
    // throw by default.
    if (!files_->WriteAtomic(FileRoot::Persistent, rel, request.dump(2, ' ', false, nlohmann::json::error_handler_t::replace)))
        return false;  // logged
    outbox.push_back(rel);
    requests.push_back(subject + "\n" + details);
    Log::Info(kTag, "support: request kept in ", rel);
    UploadOutbox();
    return true;
}

void LocalSupportDesk::UploadOutbox() {
    // uploadAllowed is tested for being set before it is called, since calling an empty
    // std::function throws. It is asked again on each upload, so a changed consent takes effect
    // with the next request.
    if (!http || collectUrl.empty() || !uploadAllowed || !uploadAllowed() || !files_) return;
    auto folder = files_->Resolve(FileRoot::Persistent, kOutbox);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return;
    // The whole folder is walked, not the outbox vector, so requests left by earlier runs are sent
    // too. If the folder cannot be opened, ec takes the error and the loop does not run.
    for (const auto& entry : fs::directory_iterator(*folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        const std::string rel = std::string(kOutbox) + "/" + name;
        auto text = files_->ReadText(FileRoot::Persistent, rel);
        // Parsing without exceptions gives a discarded value for bad JSON, and an unreadable file
        // gives null. Neither is an object, so one check covers both and *text below is known to
        // exist.
        auto request = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!request.is_object()) {
            Log::Warn(kTag, "support: ", rel, " is not a request; left where it is");
            continue;
        }
        nlohmann::json event{{"name", "support_request"}, {"params", request}};
        std::string body = nlohmann::json{{"events", nlohmann::json::array({event})}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The lifetime token goes with the post because the callback uses this, files_ and sent.
        // The file's text is captured as read, so the copy in support/sent matches the original
        // and not the re-encoded event.
        http->Post(collectUrl, std::move(body), "application/json", lifetime_.Token(),
                   [this, rel, name, bytes = *text](const HttpResponse& r) {
                       if (!r.Succeeded()) {
                           Log::Warn(kTag, "support: ", rel, " not uploaded (",
                                     r.ok ? "status " + std::to_string(r.status) : r.error, "); it waits in the outbox");
                           return;
                       }
                       const std::string done = std::string(kSent) + "/" + name;
                       // The sent copy is written before the outbox file is removed, so a failed
                       // write leaves the request where it was.
                       if (files_->WriteAtomic(FileRoot::Persistent, done, bytes) &&
                           files_->Remove(FileRoot::Persistent, rel))
                           sent.push_back(done);
                   });
    }
}

}  // namespace vestara
