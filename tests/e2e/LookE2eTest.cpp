// A designer's look through the real game: `vestara --offscreen --look TASK:ITEM,... --screenshot
// FILE` dresses the player's model on the task and saves the screen; a bad look says why. Any item
// of the task's topic can be looked at: one locked by level, one of a category the task has no
// button for, an accessory locked by level; the picture's folder must exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "e2e/DriverProcess.h"
#include "io/ImageCodec.h"
#include "support/TempDir.h"

namespace vestara::testing {
namespace {

namespace fs = std::filesystem;

std::optional<Image> Look(const fs::path& file, const std::string& look, DriverProcess::Outcome& outcome) {
    // The GL driver keeps allocations for the life of the process; leak checks (sanitizer builds)
    // are for our own code, which the headless tests cover.
    outcome = DriverProcess::Run({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", VESTARA_BINARY, "--offscreen", "--content", VESTARA_CONTENT, "--seed", "1",
                                  "--look", look, "--screenshot", file.string(), "--log-level", "error"},
                                 "", std::chrono::milliseconds(60000));
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return ImageCodec::Decode(std::string((std::istreambuf_iterator<char>(in)), {}));
}

TEST(LookE2e, ItemsChangeThePictureAndAnUnofferedItemIsRefused) {
    TempDir dir;
    DriverProcess::Outcome bare, dressed, refused;
    auto plain = Look(dir / "plain.png", "2381", bare);
    if (!plain && bare.err.find("offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen renderer: " << bare.err;
    ASSERT_EQ(bare.status, 0) << bare.err;
    ASSERT_TRUE(plain);
    // A dress (1002) and hair (10002) on the same task.
    auto look = Look(dir / "look.png", "2381:1002,10002", dressed);
    ASSERT_EQ(dressed.status, 0) << dressed.err;
    ASSERT_TRUE(look);
    ASSERT_EQ(look->width, plain->width);
    ASSERT_EQ(look->height, plain->height);
    size_t changed = 0;
    for (size_t i = 0; i + 3 < look->rgba.size(); i += 4)
        changed += look->rgba[i] != plain->rgba[i] || look->rgba[i + 1] != plain->rgba[i + 1] ||
                   look->rgba[i + 2] != plain->rgba[i + 2];
    EXPECT_GT(changed, look->rgba.size() / 4 / 50) << "the dress and hair should change a good part of the screen";

    EXPECT_FALSE(Look(dir / "none.png", "2381:777777", refused));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("wear 777777"), std::string::npos) << refused.err;
}

// Pixels of b that differ from a.
size_t Changed(const Image& a, const Image& b) {
    size_t changed = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        changed += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return changed;
}

TEST(LookE2e, AnyItemOfTheTopicIsWornWhateverLocksItOrTheTaskOffers) {
    TempDir dir;
    DriverProcess::Outcome outcome;
    auto plain = Look(dir / "plain.png", "2381", outcome);
    if (!plain && outcome.err.find("offscreen") != std::string::npos) GTEST_SKIP() << "no offscreen renderer: " << outcome.err;
    ASSERT_TRUE(plain) << outcome.err;
    const struct {
        const char* what;
        const char* look;
    } cases[] = {
        {"a dress opened at level 30", "2381:1009"},
        {"a necklace: a category task 2381 has no button for", "2381:7001"},
        {"a hat (an accessory) opened at level 30", "2381:32004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto look = Look(dir / "look.png", c.look, outcome);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        ASSERT_TRUE(look);
        EXPECT_GT(Changed(*plain, *look), 50u) << "the item should show on the model (a necklace is small)";
    }
}

TEST(LookE2e, APictureWithoutItsFolderIsRefusedAndNoFolderIsMade) {
    TempDir dir;
    DriverProcess::Outcome outcome;
    EXPECT_FALSE(Look(dir / "shots" / "look.png", "2381:1002", outcome));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("there is no folder"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(dir / "shots"));
}

}  // namespace
}  // namespace vestara::testing
