// The desktop device opens addresses with the opener program directly: the address is exactly one
// argument whatever it holds (no shell ever reads it), only http(s) addresses get there, and a run
// told not to launch only records.
#include "app/DesktopDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TempDir.h"

namespace vestara {
namespace {

// An opener that writes how many arguments it got and each on its own line.
std::filesystem::path WriteOpener(const std::filesystem::path& dir) {
    const auto opener = dir / "opener";
    std::ofstream(opener) << "#!/bin/sh\nout=\"$(dirname \"$0\")/opened\"\necho \"$#\" >> \"$out\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    return opener;
}

std::string WaitForFile(const std::filesystem::path& file, size_t lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
}

TEST(DesktopDeviceTest, TheAddressIsOneArgumentOfTheOpenerAndNeverReachesAShell) {
    testing::TempDir dir;
    DesktopDevice device(true);
    device.opener = WriteOpener(dir.Path()).string();
    const std::string tricky = "https://example.com/a b?x=1;touch " + (dir.Path() / "pwned").string() + "&y=$(id)`id`";
    ASSERT_TRUE(device.OpenUrl(tricky));
    EXPECT_EQ(WaitForFile(dir.Path() / "opened", 2), "1\n" + tricky + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "pwned"));
    EXPECT_EQ(device.openedUrls, std::vector<std::string>{tricky});
}

TEST(DesktopDeviceTest, OnlyHttpAddressesAreOpenedAndARecordingRunLaunchesNothing) {
    testing::TempDir dir;
    for (const char* refused : {"file:///etc/passwd", "fb://profile/x", "javascript:alert(1)", "-e http://x"}) {
        DesktopDevice device(true);
        device.opener = WriteOpener(dir.Path()).string();
        EXPECT_FALSE(device.OpenUrl(refused)) << refused;
    }
    DesktopDevice recording(false);
    recording.opener = WriteOpener(dir.Path()).string();
    EXPECT_TRUE(recording.OpenUrl("https://example.com/"));
    EXPECT_EQ(recording.openedUrls, std::vector<std::string>{"https://example.com/"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "opened"));
}

TEST(DesktopDeviceTest, AMissingOpenerIsLoggedAndTheGameGoesOn) {
    DesktopDevice device(true);
    device.opener = "/nonexistent/opener";
    EXPECT_TRUE(device.OpenUrl("https://example.com/")) << "asked and recorded; the opener's absence is logged";
    EXPECT_EQ(device.openedUrls.size(), 1u);
}

}  // namespace
}  // namespace vestara
