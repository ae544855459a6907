#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "io/Files.h"
#include "io/Http.h"
#include "io/ImageCodec.h"
#include "services/LocalDeviceServices.h"
#include "services/ServiceTestSupport.h"
#include "support/TempDir.h"

namespace vestara {
namespace {

TEST(LocalGallery, SavesPngsInsideItsAlbumAndRefusesNamesThatLeaveIt) {
    testing::TempDir root;
    Runtime rt;
    Files files(root.Path() / "files", root.Path() / "cache");
    LocalGallery gallery(rt, &files);
    // Four pixels of four bytes each make the 16 bytes.
    Image image{2, 2, std::vector<uint8_t>(16, 200)};

    ASSERT_TRUE(gallery.SaveImage(image, "Vestara", "look 1.png"));
    auto bytes = files.ReadBytes(FileRoot::Persistent, "gallery/Vestara/look 1.png");
    ASSERT_TRUE(bytes);
    auto back = ImageCodec::Decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 2);

    // The first entry names std::pair so that the element type can be deduced for the bare braces
    // after it. The cases are a name that climbs out, an album that climbs out, a name with a
    // folder in it, and an empty album or name.
    for (auto [album, name] : {std::pair{"Vestara", "../escape.png"}, {"..", "x.png"}, {"Vestara", "a/b.png"},
                               {"", "x.png"}, {"Vestara", ""}})
        EXPECT_FALSE(gallery.SaveImage(image, album, name)) << album << " / " << name;

    gallery.permission = GalleryPermission::Denied;
    EXPECT_FALSE(gallery.SaveImage(image, "Vestara", "look 2.png"));
    // Neither the refused names nor the denied permission added an entry; the count still stands
    // for the first picture.
    EXPECT_EQ(gallery.saved.size(), 1u);
}

TEST(LocalNotifications, ScheduleOnlyOnceGrantedAndAnswersArriveNextFrame) {
    Runtime rt;
    LocalNotifications notifications(rt);
    // Nothing has been granted yet, so this one is dropped. It is not queued either: after the
    // grant the list holds one entry, not two.
    notifications.Schedule({"t", "x", 100, "c"});
    EXPECT_TRUE(notifications.scheduled.empty());
    NotificationPermission got = NotificationPermission::NotDetermined;
    notifications.RequestPermission([&](NotificationPermission p) { got = p; });
    // The callback must not run inside RequestPermission; the answer comes with the tick below.
    EXPECT_EQ(got, NotificationPermission::NotDetermined);
    rt.Tick(0.016);
    EXPECT_EQ(got, NotificationPermission::Granted);
    notifications.Schedule({"t", "x", 100, "c"});
    EXPECT_EQ(notifications.scheduled.size(), 1u);

    LocalWebView web(rt);
    // A script address is refused, whereas an https page opens.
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

// Sets environment variables for one test and puts them back.
class ScopedEnv {
public:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid after setenv or unsetenv. An empty optional records that the variable was not set.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Restores in reverse, so a variable set twice ends with its first value. Going from 1 to
        // 2 to 3 saves 1 and 2, and the undo writes 2, then 1.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(LocalGallery, ThePicturesFolderIsTheUsersOwn) {
    testing::TempDir root;
    const auto config = root.Path() / "config";
    std::filesystem::create_directories(config);
    // The rows follow the order of preference: an absolute path in the variable, then the line in
    // user-dirs.dirs with $HOME replaced, and finally Pictures under the home folder.
    const struct {
        const char* why;
        std::optional<std::string> xdgPictures;
        const char* userDirsLine;  // in user-dirs.dirs; null: no such file
        std::string expected;
    } rows[] = {
        {"the variable", "/srv/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/srv/pics"},
        {"the user's folder settings", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/p/Bilder"},
        {"a whole path in the settings", std::nullopt, "XDG_PICTURES_DIR=\"/data/photos\"", "/data/photos"},
        {"a relative variable is not a folder", "relative", nullptr, "/home/p/Pictures"},
        {"nothing said", std::nullopt, nullptr, "/home/p/Pictures"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Removes the file of the previous row, so a row without a line really has no settings
        // file.
        std::filesystem::remove(config / "user-dirs.dirs");
        if (row.userDirsLine) std::ofstream(config / "user-dirs.dirs") << "# comment\n" << row.userDirsLine << "\n";
        // Declared inside the loop, so the environment is put back after each row.
        ScopedEnv env;
        env.Set("HOME", "/home/p");
        // Points the lookup at the temp folder; otherwise the settings of whoever runs the tests
        // could decide the result.
        env.Set("XDG_CONFIG_HOME", config.string());
        env.Set("XDG_PICTURES_DIR", row.xdgPictures);
        EXPECT_EQ(LocalGallery::PicturesFolder(), std::filesystem::path(row.expected));
    }
}

TEST(LocalGallery, WithAnAlbumRootThePhotoLandsThereAndNamesStillCannotLeaveIt) {
    testing::TempDir root;
    Runtime rt;
    Files files(root.Path() / "files", root.Path() / "cache");
    LocalGallery gallery(rt, &files);
    gallery.albumRoot = root.Path() / "Pictures";
    Image image{2, 2, std::vector<uint8_t>(16, 90)};
    ASSERT_TRUE(gallery.SaveImage(image, "Vestara", "Vestara - 1798300000.5.png"));
    const auto photo = root.Path() / "Pictures" / "Vestara" / "Vestara - 1798300000.5.png";
    // With an album root set, the saved list holds the full path of the photo.
    EXPECT_EQ(gallery.saved, std::vector<std::string>{photo.string()});
    auto back = ImageCodec::Decode(*Files::ReadWholeFile(photo));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->height, 2);
    for (auto [album, name] : {std::pair{"Vestara", "../x.png"}, {"..", "x.png"}, {"Vestara", "a/b.png"}})
        EXPECT_FALSE(gallery.SaveImage(image, album, name)) << album << " / " << name;
    // This is where the album ".." with the name x.png would have landed: one level above
    // Pictures.
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "x.png"));
}

TEST(LocalShare, TheDesktopKeepsACopyBesideTheGalleryAndHandsTheWordsToTheClipboard) {
    testing::TempDir root;
    const auto picture = root.Path() / "cache" / "shared img.png";
    std::filesystem::create_directories(picture.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // it is shared.
    std::ofstream(picture) << "png bytes";
    LocalShare share;
    share.ShareFile(picture.string(), "Play this game!", "Look");
    EXPECT_EQ(share.shared.size(), 1u);
    // With no copy folder set, the share is recorded but no file is copied.
    EXPECT_TRUE(share.copies.empty()) << "headless: recorded only";

    std::string clipboard;
    share.copyFolder = root.Path() / "Pictures" / "Vestara";
    share.setClipboard = [&](const std::string& text) {
        clipboard = text;
        return true;
    };
    share.ShareFile(picture.string(), "Play this game!", "Look");
    // The copy takes the picture's own file name with "Vestara - " in front.
    const auto copy = root.Path() / "Pictures" / "Vestara" / "Vestara - shared img.png";
    EXPECT_EQ(share.copies, std::vector<std::string>{copy.string()});
    EXPECT_EQ(Files::ReadWholeFile(copy), "png bytes");
    EXPECT_EQ(clipboard, "Play this game!\nLook");
}

TEST(LocalWebView, TheDesktopsWebViewIsTheBrowserForHttpPagesOnly) {
    Runtime rt;
    LocalWebView web(rt);
    web.openInBrowser = true;
    EXPECT_TRUE(web.Open("https://example.invalid/page", 94, nullptr));
    EXPECT_TRUE(web.Open("file:///data/pages/terms.html", 100, nullptr));
    EXPECT_FALSE(web.Open("fb://profile/x", 94, nullptr));
    // The file: page was accepted above but is missing here, so it was not handed to the browser.
    // The fb: address was refused and is missing as well.
    EXPECT_EQ(rt.GetDevice().openedUrls, std::vector<std::string>{"https://example.invalid/page"});
}

TEST(LocalSupportDesk, ARequestIsWrittenToTheOutboxInTheDataFolder) {
    testing::TempDir root;
    Runtime rt;
    Files files(root.Path() / "files", root.Path() / "cache");
    LocalSupportDesk desk(rt, &files);
    // The quotes and the line break must be escaped in the JSON; parsing the file below shows that
    // they come back unchanged.
    ASSERT_TRUE(desk.SubmitRequest("Feedback", "It \"broke\"\n twice", {"a", "b"}));
    ASSERT_TRUE(desk.SubmitRequest("Feedback", "again", {}));
    ASSERT_EQ(desk.outbox.size(), 2u);
    // Two requests with the same subject, made directly after one another, still need separate
    // files, or the second would replace the first.
    EXPECT_NE(desk.outbox[0], desk.outbox[1]);
    // rfind with position 0 tests whether the path starts with the outbox folder.
    EXPECT_EQ(desk.outbox[0].rfind(LocalSupportDesk::kOutbox, 0), 0u);
    auto request = nlohmann::json::parse(*files.ReadText(FileRoot::Persistent, desk.outbox[0]));
    EXPECT_EQ(request["details"], "It \"broke\"\n twice");
    EXPECT_EQ(request["tags"], nlohmann::json::array({"a", "b"}));

    desk.ready = false;
    EXPECT_FALSE(desk.SubmitRequest("Feedback", "not started", {}));
    LocalSupportDesk noFolder(rt, nullptr);
    EXPECT_FALSE(noFolder.SubmitRequest("Feedback", "nowhere", {}));
    // Both refusals, one before the desk is ready and one without a data folder, leave the outbox
    // as it was.
    EXPECT_EQ(desk.outbox.size(), 2u);
}

TEST(LocalSupportDesk, WithConsentTheOutboxGoesToTheCollectorAndWhatItRefusesWaitsForTheNextRequest) {
    testing::LoopbackServer server;
    std::mutex mutex;
    std::vector<nlohmann::json> received;
    // Read by the handler on a server thread, so the later change to 204 is made under the mutex.
    int status = 500;
    server.Server().Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        res.status = status;
        // Refused bodies are not recorded. The text of the second request can therefore reach the
        // list only by being sent again.
        if (status / 100 == 2) received.push_back(nlohmann::json::parse(req.body));
    });
    testing::TempDir root;
    Runtime rt;
    Http http;
    rt.AddPoller([&] { http.Poll(); });
    Files files(root.Path() / "files", root.Path() / "cache");
    LocalSupportDesk desk(rt, &files);
    desk.http = &http;
    desk.collectUrl = server.Url("/collect");
    bool consent = false;
    // Consent is asked for through a function, so changing the variable later affects the next
    // request without setting up the desk again.
    desk.uploadAllowed = [&] { return consent; };

    // Without consent the request still succeeds, because it counts as submitted once it is
    // written to the outbox.
    ASSERT_TRUE(desk.SubmitRequest("Feedback", "no consent yet", {}));
    rt.RunFrames(10);
    EXPECT_EQ(http.InFlight(), 0u) << "nothing is posted without consent";

    consent = true;
    ASSERT_TRUE(desk.SubmitRequest("Feedback", "the collector is down", {}));
    ASSERT_TRUE(testing::PumpUntil(rt, [&] { return http.InFlight() == 0; }));
    EXPECT_TRUE(desk.sent.empty());

    {
        std::lock_guard lock(mutex);
        status = 204;
    }
    ASSERT_TRUE(desk.SubmitRequest("Feedback", "third", {"t"}));
    // The third request brings the two waiting ones along, so three are sent although one was
    // submitted after the collector recovered.
    ASSERT_TRUE(testing::PumpUntil(rt, [&] { return desk.sent.size() == 3; }));
    // A set, because the order in which the three arrive is not part of the check.
    std::set<std::string> details;
    {
        std::lock_guard lock(mutex);
        for (const auto& batch : received) {
            ASSERT_EQ(batch["events"].size(), 1u);
            EXPECT_EQ(batch["events"][0]["name"], "support_request");
            details.insert(batch["events"][0]["params"]["details"].get<std::string>());
        }
    }
    EXPECT_EQ(details, (std::set<std::string>{"no consent yet", "the collector is down", "third"}));
    // After a successful upload the file is found under its path in sent, and no path listed in
    // the outbox may still exist, so the same request is not left waiting to go out twice.
    for (const std::string& rel : desk.outbox) EXPECT_FALSE(files.Exists(FileRoot::Persistent, rel)) << rel;
    for (const std::string& rel : desk.sent) EXPECT_TRUE(files.Exists(FileRoot::Persistent, rel)) << rel;
}

}  // namespace
}  // namespace vestara
