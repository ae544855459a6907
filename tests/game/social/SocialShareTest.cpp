// The photo and the share of the look on the real match screen: what is saved and shown, what is
// counted, the way through the app's settings when the gallery is refused, and a run with no
// picture of the screen.
#include "game/social/SocialShare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/UIText.h"
#include "game/social/SocialTestSupport.h"

namespace vestara {
namespace {

using testing::SocialWorld;

// Presses the camera and share buttons on the match screen and follows the picture from
// PictureCapture to its end, either the gallery's saved list or the share sheet's shared list.
// Pref counters, sounds, popups and button states are checked on the way, since they must agree
// with whether a picture really arrived. OpenMatch has to run before w.share is used, because it
// looks that component up. Conditions such as the gallery's permission or hasPicture are set on
// the world before the click they should affect. The file name is checked first, without a world.
TEST(SocialShareTest, ThePhotoNameCarriesTheSecondsInTheirShortestExactForm) {
    // A six-digit form would name every photo of a day "1.7983e+09" and each would overwrite the last.
    const struct {
        // Halves, quarters and eighths are exact in a double, so the shortest form has a definite,
        // short ending: 1700000001.125 needs three decimals and a whole second needs no point at
        // all.
        double seconds;
        const char* name;
    } rows[] = {
        {1798300000.0, "Vestara - 1798300000.png"},
        {1798300000.5, "Vestara - 1798300000.5.png"},
        {1798300000.25, "Vestara - 1798300000.25.png"},
        {1700000001.125, "Vestara - 1700000001.125.png"},
    };
    for (const auto& row : rows) EXPECT_EQ(SocialShare::PhotoFileName(row.seconds), row.name) << row.seconds;
    // Two photos taken one second apart must not share a file.
    EXPECT_NE(SocialShare::PhotoFileName(1798300000.0), SocialShare::PhotoFileName(1798300001.0));
}

TEST(SocialShareTest, APhotoSavedIsShownCountedFlashedAndTheCameraStaysOffAfterwards) {
    SocialWorld w;
    w.OpenMatch();
    // Both start at the opposite of what is expected, so the checks also fail if the callback
    // never runs.
    bool markInPicture = false, buttonsInPicture = true;
    // Capture calls this before it returns the picture, so it sees the screen exactly as
    // photographed. Checking after the click could not tell when the mark came on or the buttons
    // went off.
    w.capture.onCapture = [&] {
        markInPicture = SocialWorld::Shown(w.share->waterMark);
        buttonsInPicture = SocialWorld::Shown(w.Screen("bottomButton"));
    };
    SocialWorld::Click(&w.share->btnCamera->GetNode());
    w.Run(0.1);
    EXPECT_EQ(w.Events("click_camera").size(), 1u);
    EXPECT_TRUE(markInPicture);
    EXPECT_FALSE(buttonsInPicture);
    // The clock is read after Run, so this name may differ from the one the photo got. Only its
    // folder is compared; the file itself is found through the gallery's own list.
    const auto photo = w.dir.Path() / "Pictures" / "Vestara" / SocialShare::PhotoFileName(w.runtime.GetClock().DeviceUtcSeconds());
    ASSERT_EQ(w.device.gallery.saved.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(w.device.gallery.saved[0])) << w.device.gallery.saved[0];
    EXPECT_EQ(std::filesystem::path(w.device.gallery.saved[0]).parent_path(), photo.parent_path());
    EXPECT_EQ(w.share->txtResult->text, SocialShare::kSavedText);
    EXPECT_TRUE(SocialWorld::Shown(w.share->popupResult));
    EXPECT_EQ(w.Count(PrefKeys::kTakeXxxPhoto), 1);
    EXPECT_EQ(w.Played("camera1"), 1u);
    EXPECT_FALSE(SocialWorld::Shown(w.Screen("bottomButton"))) << "the buttons wait for the popup";

    // Closing the result popup ends the sequence: the mark goes and the bottom buttons come back.
    SocialWorld::Click(&w.share->btnResult->GetNode());
    w.Run(0.5);
    EXPECT_FALSE(SocialWorld::Shown(w.share->popupResult));
    EXPECT_FALSE(SocialWorld::Shown(w.share->waterMark));
    EXPECT_TRUE(SocialWorld::Shown(w.Screen("bottomButton")));
    EXPECT_FALSE(w.share->btnCamera->interactable) << "one photo a match";
    EXPECT_TRUE(w.share->btnShare->interactable);
}

TEST(SocialShareTest, APhotoNotSavedSaysSoCountsNothingAndTheCameraStaysOn) {
    // The two failures come at different points, one with a picture in hand and one without, and
    // the player gets a different text for each.
    const struct {
        const char* why;
        bool picture;
        bool albumIsAFile;
        const char* text;
    } rows[] = {
        {"the pictures folder cannot take it", true, true, SocialShare::kNotSavedText},
        {"no picture of the screen", false, false, SocialShare::kNoPictureText},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        SocialWorld w;
        w.capture.hasPicture = row.picture;
        // albumRoot is this same path, and no folder can be made below a regular file, so the save
        // fails on the real file system.
        if (row.albumIsAFile) std::ofstream(w.dir.Path() / "Pictures") << "a file where the folder should be";
        w.OpenMatch();
        SocialWorld::Click(&w.share->btnCamera->GetNode());
        w.Run(0.1);
        EXPECT_EQ(w.share->txtResult->text, row.text);
        EXPECT_TRUE(SocialWorld::Shown(w.share->popupResult));
        EXPECT_EQ(w.Count(PrefKeys::kTakeXxxPhoto), 0);
        EXPECT_TRUE(w.device.gallery.saved.empty());
        // The shutter sound belongs to a saved photo, not to the press of the button.
        EXPECT_EQ(w.Played("camera1"), 0u);
        SocialWorld::Click(&w.share->btnResult->GetNode());
        w.Run(0.5);
        // Only a saved photo uses up the match's one picture, so after a failure the camera must
        // be usable again.
        EXPECT_TRUE(w.share->btnCamera->interactable) << "the player may try again";
        EXPECT_TRUE(SocialWorld::Shown(w.Screen("bottomButton")));
    }
}

TEST(SocialShareTest, ARefusedGalleryAsksForTheSettingsAndThePhotoFollowsWhenAllowedThere) {
    for (bool allowedThere : {true, false}) {
        SCOPED_TRACE(allowedThere ? "allowed in the settings" : "still refused");
        SocialWorld w;
        // This refusal leads to the app's settings as the way to allow the gallery, so the photo
        // has to wait until the player comes back.
        w.device.gallery.permission = GalleryPermission::DeniedDontAskAgain;
        w.OpenMatch();
        SocialWorld::Click(&w.share->btnCamera->GetNode());
        w.Run(0.1);
        EXPECT_FALSE(SocialWorld::Shown(w.share->popupAttention)) << "after 0.2 s";
        // The two waits lie on either side of the popup's delay: 0.1 s is too early, 0.3 s in
        // total is enough.
        w.Run(0.2);
        ASSERT_TRUE(SocialWorld::Shown(w.share->popupAttention));
        SocialWorld::Click(&w.share->btnAttentionSecond->GetNode());
        EXPECT_EQ(w.GetDevice().appSettingsOpened, 1);
        EXPECT_TRUE(w.share->isOpeningSettings);
        w.Run(0.5);
        // The permission changes before the focus events, as it would while the player is in the
        // settings; the photo is tried again on the return.
        if (allowedThere) w.device.gallery.permission = GalleryPermission::Granted;
        w.runtime.FocusChanged(false);
        w.runtime.FocusChanged(true);
        w.Run(0.1);
        EXPECT_FALSE(w.share->isOpeningSettings);
        // The result popup appears in both cases, but only an allowed gallery yields a saved file
        // and a count.
        EXPECT_TRUE(SocialWorld::Shown(w.share->popupResult));
        EXPECT_EQ(w.Count(PrefKeys::kTakeXxxPhoto), allowedThere ? 1 : 0);
        EXPECT_EQ(w.device.gallery.saved.size(), allowedThere ? 1u : 0u);
    }
}

TEST(SocialShareTest, TheAttentionPopupsFirstButtonOnlyClosesIt) {
    SocialWorld w;
    w.device.gallery.permission = GalleryPermission::Denied;
    w.OpenMatch();
    SocialWorld::Click(&w.share->btnCamera->GetNode());
    // Longer than the popup's 0.2 s delay, so its button is there to press.
    w.Run(0.4);
    SocialWorld::Click(&w.share->btnAttentionFirst->GetNode());
    w.Run(0.5);
    EXPECT_FALSE(SocialWorld::Shown(w.share->popupAttention));
    EXPECT_EQ(w.GetDevice().appSettingsOpened, 0);
    // isOpeningSettings was not set by the first button, so this return must not try the photo
    // again. A retry would bring up the result popup, as the still refused case above shows.
    w.runtime.FocusChanged(true);
    w.Run(0.1);
    EXPECT_FALSE(SocialWorld::Shown(w.share->popupResult)) << "a focus change unasked for does nothing";
}

TEST(SocialShareTest, ShareHandsThePictureAndTheWordsToTheShareSheetAndCountsIt) {
    SocialWorld w;
    // The link comes from the settings, so they are replaced before the match opens.
    w.settings = Settings::FromJsonText(R"({"store_short_link": "https://links.example.com/v"})");
    w.OpenMatch();
    SocialWorld::Click(&w.share->btnShare->GetNode());
    w.Run(0.1);
    EXPECT_EQ(w.Events("click_share").size(), 1u);
    ASSERT_EQ(w.device.share.shared.size(), 1u);
    const auto& shared = w.device.share.shared[0];
    // The shared picture goes to the cache folder under a fixed name, apart from the photos in the
    // album.
    EXPECT_EQ(shared.filePath, (w.dir.Path() / "cache" / SocialShare::kSharedFile).string());
    EXPECT_TRUE(std::filesystem::exists(shared.filePath));
    EXPECT_EQ(shared.subject, "Play this game!");
    EXPECT_EQ(shared.text, std::string(SocialShare::kShareText) + " https://links.example.com/v");
    EXPECT_EQ(w.Count(PrefKeys::kShareXxxTime), 1);
    // A share that worked has no result popup to wait for, so the buttons are back already, unlike
    // after a photo.
    EXPECT_TRUE(SocialWorld::Shown(w.Screen("bottomButton")));
    EXPECT_FALSE(SocialWorld::Shown(w.share->waterMark));

    // Without a picture nothing is shared or counted.
    w.capture.hasPicture = false;
    SocialWorld::Click(&w.share->btnShare->GetNode());
    w.Run(0.1);
    // Both totals still include the first share, so 1 here means that the second press added
    // nothing.
    EXPECT_EQ(w.device.share.shared.size(), 1u);
    EXPECT_EQ(w.Count(PrefKeys::kShareXxxTime), 1);
    EXPECT_EQ(w.share->txtResult->text, SocialShare::kNoPictureText);
}

}  // namespace
}  // namespace vestara
