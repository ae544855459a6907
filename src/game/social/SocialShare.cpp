/*
 * Takes a picture of the match screen and either saves it to the gallery or hands it to the share
 * sheet. Both paths run as routines: they put the watermark on and the buttons away, wait for the
 * end of the frame, capture, and then report or restore the screen. The gallery path first needs
 * permission; a refusal leads to a popup that can send the player to the app settings, and Focus
 * picks the photo up again on return. busy_ is shared by both paths, so one picture is in progress
 * at a time.
 */
#include "game/social/SocialShare.h"

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/PrefabBinder.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/UIText.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/common/ButtonBack.h"
#include "game/common/PopupAnimation.h"
#include "game/common/SoundController.h"
#include "game/shell/PrefKeys.h"
#include "io/Files.h"
#include "io/ImageCodec.h"
#include "io/Prefs.h"
#include "services/DeviceServices.h"

namespace vestara {

namespace {

constexpr const char* kTag = "SocialShare";

void LogClick(const char* event) {
    if (LogTrackingEvent* log = LogTrackingEvent::instance) log->LogEvent(event);
}

// Adds one to a mission counter (a single write: nothing is paid with it).
void Count(Runtime& runtime, const char* key) {
    // Without a preference store the count is dropped. A key not yet written counts as 0, so the
    // first photo or share stores 1.
    if (!runtime.prefs) return;
    runtime.prefs->SetInt(key, runtime.prefs->GetInt(key, 0) + 1);
}

}  // namespace

std::string SocialShare::PhotoFileName(double utcSeconds) { return "Vestara - " + text::Shortest(utcSeconds) + ".png"; }

SocialShare* SocialShare::Attach(Node& screen, Parts parts) {
    PrefabBinder bind(screen, "SocialShare");
    Node* mark = bind.Node("rayCast/waterMark");
    Node* flash = bind.Node("rayCast/photoFlash");
    Node* bottom = bind.Node("rayCast/bottomButton");
    auto* camera = bind.Get<Button>("rayCast/bottomButton/btnCamera");
    auto* share = bind.Get<Button>("rayCast/bottomButton/btnShare");
    Node* attention = bind.Node("rayCast/popupAttention");
    auto* first = bind.Get<Button>("rayCast/popupAttention/content/btnFirst");
    auto* second = bind.Get<Button>("rayCast/popupAttention/content/btnSecond");
    Node* result = bind.Node("rayCast/popupPhotoResult");
    auto* resultText = bind.Get<UIText>("rayCast/popupPhotoResult/content/txtMessage");
    auto* resultButton = bind.Get<Button>("rayCast/popupPhotoResult/content/btnOk");
    if (!bind.Ok()) return nullptr;  // logged
    auto* self = screen.Get<SocialShare>() ? screen.Get<SocialShare>() : screen.Add<SocialShare>();
    self->parts_ = std::move(parts);
    self->waterMark = mark;
    self->photoFlash = flash;
    self->bottomButton = bottom;
    self->btnCamera = camera;
    self->btnShare = share;
    self->popupAttention = attention;
    self->btnAttentionFirst = first;
    self->btnAttentionSecond = second;
    self->popupResult = result;
    self->txtResult = resultText;
    self->btnResult = resultButton;
    // Cleared before connecting, so a second Attach does not make one tap take two pictures.
    self->connections_.clear();
    self->connections_.push_back(camera->onClick.Connect([self] { self->TakeScreenshot(); }));
    self->connections_.push_back(share->onClick.Connect([self] { self->TakeScreenshotAndShare(); }));
    self->connections_.push_back(first->onClick.Connect([self] { PopupAnimation::Close(*self->popupAttention); }));
    self->connections_.push_back(second->onClick.Connect([self] {
        PopupAnimation::Close(*self->popupAttention);
        self->GetRuntime().GetDevice().OpenAppSettings();
        // Tells Focus that the next return of the focus comes from the settings; other focus
        // changes are ignored there.
        self->isOpeningSettings = true;
    }));
    ButtonBack::Attach(*attention, *first);
    ButtonBack::Attach(*result, *resultButton);
    // Until a photo rewires it, the result popup's button only closes it.
    self->resultConnection_ = resultButton->onClick.Connect([self] { PopupAnimation::Close(*self->popupResult); });
    return self;
}

// The result button's connection is kept apart from the list because ShowResult replaces it for
// each message, so it needs its own disconnect.
void SocialShare::Destroyed() {
    connections_.clear();
    resultConnection_.Disconnect();
}

void SocialShare::TakeScreenshot() {
    LogClick("click_camera");
    SoundController::PlaySFX(GetRuntime(), "sfx_tap");
    if (busy_) return;
    if (!parts_.gallery) {
        Log::Warn(kTag, "no gallery on this device; the photo cannot be saved");
        ShowResult(kNotSavedText, false);
        return;
    }
    // Set before the request, because the answer may come later and a second tap must not ask
    // again. A refusal clears it below; after a grant SavePhoto does so at its end.
    busy_ = true;
    parts_.gallery->RequestPermission([this, token = Token()](GalleryPermission permission) {
        // The player may have left the match before answering, and the component with it.
        if (token.expired()) return;
        if (permission == GalleryPermission::Granted) {
            StartRoutine(SavePhoto());
            return;
        }
        busy_ = false;
        Invoke(kAttentionDelay, [this] { AskForSettings(); });
    });
}

void SocialShare::AskForSettings() {
    if (!popupAttention->ActiveSelf()) PopupAnimation::Show(*popupAttention);
}

void SocialShare::Focus(bool focused) {
    // The flag is dropped at the first return, so one trip to the settings leads to one check at
    // most.
    if (!focused || !isOpeningSettings) return;
    isOpeningSettings = false;
    // Back from the app's settings: granted there, the photo is taken; else the result popup as it was.
    if (parts_.gallery && parts_.gallery->Permission() == GalleryPermission::Granted && !busy_) {
        busy_ = true;
        StartRoutine(SavePhoto());
    } else if (!popupResult->ActiveSelf()) {
        PopupAnimation::Show(*popupResult);
    }
}

// Sets the screen up for the capture. ShowAfterPicture is its counterpart and must follow at some
// point, or the bottom buttons stay hidden.
void SocialShare::HideForPicture() {
    waterMark->SetActive(true);
    bottomButton->SetActive(false);
}

void SocialShare::ShowAfterPicture() {
    waterMark->SetActive(false);
    bottomButton->localScale = {1, 1, 1};
    bottomButton->SetActive(true);
}

std::optional<Image> SocialShare::Capture() {
    // A missing capture service and an invalid image both come back as no picture, so the callers
    // have one case to test.
    if (!parts_.capture) return std::nullopt;
    std::optional<Image> image = parts_.capture->Capture();
    if (image && !image->Valid()) return std::nullopt;
    return image;
}

// Assigning the connection drops the handler of the message before, so the button acts on the
// latest result only. saved is copied into the lambda since the tap comes long after this call has
// returned.
void SocialShare::ShowResult(const std::string& text, bool saved) {
    txtResult->SetText(text);
    // Its button closes it and gives the screen back; after a saved photo the camera stays off.
    resultConnection_ = btnResult->onClick.Connect([this, saved] {
        PopupAnimation::Close(*popupResult);
        ShowAfterPicture();
        if (saved) btnCamera->interactable = false;
    });
    // If the popup is already open, only its text and its button's action change.
    if (!popupResult->ActiveSelf()) PopupAnimation::Show(*popupResult);
}

Routine SocialShare::SavePhoto() {
    HideForPicture();
    // The node changes above show only once a frame has been drawn with them; a capture taken at
    // once could still contain the buttons and lack the mark.
    co_await EndOfFrame();
    Runtime& runtime = GetRuntime();
    std::optional<Image> picture = Capture();
    bool saved = false;
    if (!picture) {
        Log::Warn(kTag, "no picture of the screen can be taken in this run");
        ShowResult(kNoPictureText, false);
    } else {
        const std::string name = PhotoFileName(runtime.GetClock().DeviceUtcSeconds());
        // The gallery is not tested here: TakeScreenshot and Focus start this routine only after
        // finding one.
        saved = parts_.gallery->SaveImage(*picture, kAlbum, name);
        if (saved) {
            // Only a photo that reached the gallery counts; a failed save leaves the counter
            // alone.
            Count(runtime, PrefKeys::kTakeXxxPhoto);
            ShowResult(kSavedText, true);
        } else {
            ShowResult(kNotSavedText, false);
        }
    }
    // The picture is taken: the mark is not part of the screen behind the popup.
    waterMark->SetActive(false);
    co_await EndOfFrame();
    // The flash runs after the capture, so it cannot whiten the picture. It starts at full alpha
    // and fades to 0, and the token is the flash node's own because that is the node the callback
    // touches.
    if (saved) {
        photoFlash->SetActive(true);
        photoFlash->groupAlpha = 1;
        FadeGroup(photoFlash, 0, kFlashSeconds).OnComplete([flash = photoFlash, token = photoFlash->Token()] {
            if (!token.expired()) flash->SetActive(false);
        });
        SoundController::PlaySFX(runtime, "camera1");
    }
    // Another picture may start from here, but the bottom buttons return only when the result
    // popup's button runs ShowAfterPicture.
    busy_ = false;
}

void SocialShare::TakeScreenshotAndShare() {
    LogClick("click_share");
    if (busy_) return;
    busy_ = true;
    StartRoutine(SharePhoto());
}

Routine SocialShare::SharePhoto() {
    HideForPicture();
    co_await EndOfFrame();
    Runtime& runtime = GetRuntime();
    std::optional<Image> picture = Capture();
    std::optional<std::filesystem::path> file;
    // Each condition needs the one before it: no encoding without a picture, no path without a
    // completed write. The file name is fixed, so a new share overwrites the last one in the
    // cache. An empty file below therefore means the picture was not written.
    if (picture && runtime.files && runtime.files->WriteAtomic(FileRoot::Cache, kSharedFile, ImageCodec::EncodePng(*picture)))
        file = runtime.files->Resolve(FileRoot::Cache, kSharedFile);
    if (!picture) {
        Log::Warn(kTag, "no picture of the screen can be taken in this run; nothing is shared");
    } else if (!file || !parts_.share) {
        Log::Warn(kTag, "the picture could not be handed to a share sheet");
    } else {
        std::string text = kShareText;
        // The space is added together with the link, so without a link the text is kShareText with
        // nothing trailing.
        if (!parts_.shortLink.empty()) text += " " + parts_.shortLink;
        parts_.share->ShareFile(file->string(), kShareSubject, text);
        // Counted once the file is handed over; whether the player then completes the share is not
        // looked at.
        Count(runtime, PrefKeys::kShareXxxTime);
    }
    // Unlike the gallery path, the screen is restored at once, as a successful share shows no
    // result popup whose button could do it.
    ShowAfterPicture();
    // The popup appears only on failure. A picture that exists but was not written or has no share
    // sheet gives kNotSharedText; no picture gives kNoPictureText.
    if (!picture || !file || !parts_.share) ShowResult(picture ? kNotSharedText : kNoPictureText, false);
    busy_ = false;
}

}  // namespace vestara
