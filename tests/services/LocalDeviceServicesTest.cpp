#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "io/Files.h"
#include "io/ImageCodec.h"
#include "services/LocalDeviceServices.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

TEST(LocalGallery, SavesPngsInsideItsAlbumAndRefusesNamesThatLeaveIt) {
    testing::TempDir root;
    Runtime rt;
    Files files(root.Path() / "files", root.Path() / "cache");
    LocalGallery gallery(rt, &files);
    Image image{2, 2, std::vector<uint8_t>(16, 200)};

    ASSERT_TRUE(gallery.SaveImage(image, "Vestara", "look 1.png"));
    auto bytes = files.ReadBytes(FileRoot::Persistent, "gallery/Vestara/look 1.png");
    ASSERT_TRUE(bytes);
    auto back = ImageCodec::Decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 2);

    for (auto [album, name] : {std::pair{"Vestara", "../escape.png"}, {"..", "x.png"}, {"Vestara", "a/b.png"},
                               {"", "x.png"}, {"Vestara", ""}})
        EXPECT_FALSE(gallery.SaveImage(image, album, name)) << album << " / " << name;

    gallery.permission = GalleryPermission::Denied;
    EXPECT_FALSE(gallery.SaveImage(image, "Vestara", "look 2.png"));
    EXPECT_EQ(gallery.saved.size(), 1u);
}

TEST(LocalNotifications, ScheduleOnlyOnceGrantedAndAnswersArriveNextFrame) {
    Runtime rt;
    LocalNotifications notifications(rt);
    notifications.Schedule({"t", "x", 100, "c"});
    EXPECT_TRUE(notifications.scheduled.empty());
    NotificationPermission got = NotificationPermission::NotDetermined;
    notifications.RequestPermission([&](NotificationPermission p) { got = p; });
    EXPECT_EQ(got, NotificationPermission::NotDetermined);
    rt.Tick(0.016);
    EXPECT_EQ(got, NotificationPermission::Granted);
    notifications.Schedule({"t", "x", 100, "c"});
    EXPECT_EQ(notifications.scheduled.size(), 1u);

    LocalWebView web(rt);
    EXPECT_FALSE(web.Open("javascript:alert(1)", 0, nullptr));
    EXPECT_TRUE(web.Open("https://example.invalid/help", 94, nullptr));
    EXPECT_TRUE(web.IsOpen());
}

TEST(LocalNotifications, ThePlayersChoiceAnswersTheNextRequestAndChangesAPermissionAlreadyGiven) {
    Runtime rt;
    LocalNotifications notifications(rt);
    notifications.SetPlayerChoice(NotificationPermission::Denied);
    EXPECT_EQ(notifications.Permission(), NotificationPermission::NotDetermined) << "not asked yet";
    NotificationPermission got = NotificationPermission::NotDetermined;
    notifications.RequestPermission([&](NotificationPermission p) { got = p; });
    rt.Tick(0.016);
    EXPECT_EQ(got, NotificationPermission::Denied);
    // Turned on in the phone's settings afterwards.
    notifications.SetPlayerChoice(NotificationPermission::Granted);
    EXPECT_EQ(notifications.Permission(), NotificationPermission::Granted);
    notifications.Schedule({"t", "x", 100, "c"});
    EXPECT_EQ(notifications.scheduled.size(), 1u);
}

}  // namespace
}  // namespace vestara
