// The photo and the share of the look, from the match screen's bottom buttons (shown after the
// result). The camera button saves the screen with the game's mark to the gallery's album
// "Vestara" as "Vestara - <UTC seconds>.png" (the seconds in their shortest exact form, so two
// photos never share a name): with the permission, or after the player allowed it in the app's
// settings; "Image saved" and the photo counter only when the gallery kept it, an error
// otherwise; then the flash, and the camera stays off for the rest of the match. The share
// button writes the screen to "shared img.png" in the cache folder and hands it to the share
// sheet with the game's words and short store link, counting the share. Where no picture of the
// screen can be taken (a run without a renderer) both say so and count nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/core/Signal.h"
#include "io/Image.h"

namespace vestara {

class Button;
class GalleryService;
class Node;
class ScreenCapture;
class ShareService;
class UIText;

class SocialShare : public Behaviour {
public:
    static constexpr const char* kAlbum = "Vestara";
    static constexpr const char* kSharedFile = "shared img.png";
    static constexpr const char* kShareSubject = "Play this game!";
    static constexpr const char* kShareText =
        "What an awesome trending fashion game! Very funny, exicting, and challenge! Check it Out! "
        "\xF0\x9F\x91\x89Vestara\xF0\x9F\x91\x88";
    static constexpr const char* kShortLinkSetting = "store_short_link";
    static constexpr const char* kSavedText = "Image saved";
    static constexpr const char* kNotSavedText = "The image could not be saved.";
    static constexpr const char* kNoPictureText = "No picture of the screen can be taken here.";
    static constexpr const char* kNotSharedText = "The picture could not be shared.";
    static constexpr float kAttentionDelay = 0.2f;
    static constexpr float kFlashSeconds = 0.4f;

    // The services it uses (any may be null: the step that needs one reports it and stops).
    struct Parts {
        GalleryService* gallery = nullptr;
        ShareService* share = nullptr;
        ScreenCapture* capture = nullptr;
        std::string shortLink;
    };

    Node* waterMark = nullptr;
    Node* photoFlash = nullptr;
    Node* bottomButton = nullptr;
    Button* btnCamera = nullptr;
    Button* btnShare = nullptr;
    Node* popupAttention = nullptr;
    Button* btnAttentionFirst = nullptr;
    Button* btnAttentionSecond = nullptr;
    Node* popupResult = nullptr;
    UIText* txtResult = nullptr;
    Button* btnResult = nullptr;
    bool isOpeningSettings = false;

    // Binds the match screen's parts (below its UI canvas `rayCast`); null (logged) when one is missing.
    static SocialShare* Attach(Node& screen, Parts parts);

    // "Vestara - " + seconds in their shortest exact form + ".png".
    static std::string PhotoFileName(double utcSeconds);

    void TakeScreenshot();
    void TakeScreenshotAndShare();

    void Focus(bool focused) override;
    void Destroyed() override;

private:
    Routine SavePhoto();
    Routine SharePhoto();
    void AskForSettings();
    void ShowResult(const std::string& text, bool saved);
    void HideForPicture();
    void ShowAfterPicture();
    std::optional<Image> Capture();

    Parts parts_;
    bool busy_ = false;
    std::vector<ScopedConnection> connections_;
    ScopedConnection resultConnection_;
};

}  // namespace vestara
