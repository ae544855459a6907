// The driver on the phone around the game: the device clock's range, what the game asked of the
// device and its local services, and the player's permission answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/driver/DriverFixture.h"
#include "engine/Device.h"
#include "services/LocalDeviceServices.h"

namespace vestara {
namespace {

class DeviceCommandsTest : public testing::DriverFixture {
protected:
    // Made for each test but not given to the driver here. A test that wants the services reported
    // sets driver.deviceServices itself, which lets one test look at a run without them first.
    LocalDeviceServices services{runtime, nullptr};
};

TEST_F(DeviceCommandsTest, TheDeviceClockIsSetOnlyWithinTheYears1970To9999) {
    struct Case {
        std::string unix;
        // Both ends of the range are taken and the second after it is not. The twenty-digit value
        // does not fit 64 bits, so it must be refused and not wrapped into range. 1e9 would lie in
        // range as a number but is refused for its form.
        bool taken;
    } cases[] = {
        {"0", true},
        {"253402300799", true},  // 9999-12-31T23:59:59
        {"253402300800", false},
        {"9223372036854775807", false},
        {"99999999999999999999", false},
        {"-1", false},
        {"1e9", false},
    };
    for (const Case& c : cases) {
        const int64_t before = runtime.GetClock().DeviceUtcUnix();
        json a = Ask("clock set " + c.unix);
        EXPECT_EQ(a["ok"], c.taken) << c.unix << " -> " << a.dump();
        if (c.taken) {
            // Comparing the dumped text also proves that the answer is a plain JSON integer: a
            // string would bring quotes, and a floating value a fraction or an exponent.
            EXPECT_EQ(a["utc"].dump(), c.unix);
        } else {
            EXPECT_NE(a["error"].get<std::string>().find("from 0 (1970) to 253402300799"), std::string::npos) << a.dump();
            EXPECT_EQ(runtime.GetClock().DeviceUtcUnix(), before) << c.unix;
        }
    }
    // The refused cases left the clock at 253402300799, the last value taken. The fixture's offset
    // of 3600 s carries 23:59:59 over into year 10000, which needs five digits.
    EXPECT_EQ(Ask("clock")["local"], "10000-01-01T00:59:59") << "the last second, an hour east";
}

TEST_F(DeviceCommandsTest, DeviceReportsWhatTheGameAskedFor) {
    json a = Ask("device");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["urls"], json::array());
    EXPECT_TRUE(a["gallery"].is_null()) << "no local services given";
    ExpectError("device gallery denied", "no local device services in this run");

    driver.deviceServices = &services;
    Device& device = runtime.GetDevice();
    device.OpenUrl("https://example.invalid/terms");
    device.Haptic();
    device.Haptic();
    services.share.ShareFile("look.png", "My look", "See it");
    services.webView.Open("https://example.invalid/help", 0, nullptr);
    services.notifications.RequestPermission(nullptr);
    services.notifications.Schedule({"Come back", "Your gift", 1700003600, "Mobilecom.vestara.game"});
    services.supportDesk.ShowRequestForm("Purchase", "It did not arrive");

    a = Ask("device");
    EXPECT_EQ(a["urls"], json::array({"https://example.invalid/terms"}));
    EXPECT_EQ(a["haptics"], 2);
    // The macro would split the braces at their commas, so the expected object stands in its own
    // parentheses.
    EXPECT_EQ(a["gallery"], (json{{"permission", "granted"}, {"saved", json::array()}}));
    EXPECT_EQ(a["shares"], json::array({{{"file", "look.png"}, {"subject", "My look"}, {"text", "See it"}}}));
    EXPECT_EQ(a["webview"], (json{{"open", true}, {"url", "https://example.invalid/help"}}));
    EXPECT_EQ(a["notifications"]["permission"], "granted");
    EXPECT_EQ(a["notifications"]["scheduled"][0]["fire"], 1700003600);
    EXPECT_EQ(a["notifications"]["scheduled"][0]["title"], "Come back");
    EXPECT_EQ(a["support"]["requests"], json::array({{{"subject", "Purchase"}, {"details", "It did not arrive"}}}));
}

TEST_F(DeviceCommandsTest, ThePlayerAnswersThePermissionRequests) {
    driver.deviceServices = &services;
    json a = Ask("device gallery denied");
    EXPECT_EQ(a["gallery"]["permission"], "denied");
    EXPECT_EQ(services.gallery.Permission(), GalleryPermission::Denied);
    EXPECT_EQ(Ask("device gallery granted")["gallery"]["permission"], "granted");

    a = Ask("device notify denied");
    // Before the game asks, the command only stores the answer the player will give. The
    // permission itself changes when the request is made.
    EXPECT_EQ(a["notifications"]["permission"], "not_determined") << "the game has not asked yet";
    EXPECT_EQ(a["notifications"]["answer"], "denied");
    // Starts as Granted so that Denied can only have come from the callback.
    NotificationPermission got = NotificationPermission::Granted;
    services.notifications.RequestPermission([&](NotificationPermission p) { got = p; });
    runtime.Tick(1.0 / 60);
    EXPECT_EQ(got, NotificationPermission::Denied);
    // Once the game has asked, the same command changes the permission directly, with no second
    // request.
    EXPECT_EQ(Ask("device notify granted")["notifications"]["permission"], "granted");

    // No fragment is given, so ExpectError only checks that each line is refused with an error
    // text.
    for (const char* line : {"device frob", "device gallery", "device gallery maybe", "device notify yes"}) ExpectError(line);
}

}  // namespace
}  // namespace vestara
