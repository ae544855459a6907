// The haptic tick: the platform's pulse whatever the switch says (the loading transition's), the
// selection tick only while "VIBRATION" is on, and a platform that refuses answered with false
// and logged once.
#include "game/common/HapticManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "io/Prefs.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

// A phone without a vibrator: every pulse is refused.
class RefusingDevice : public Device {
public:
    bool Haptic() override {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST(HapticManagerTest, SelectionsTickWhileVibrationIsOnAndTheTransitionsPulseAlways) {
    struct Row {
        const char* name;
        std::optional<int32_t> stored;  // "VIBRATION"
        int selectionTicks;
    } rows[] = {{"never switched", std::nullopt, 1}, {"on", 1, 1}, {"off", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Runtime runtime;
        auto prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        if (row.stored) prefs->SetInt("VIBRATION", *row.stored);
        HapticManager::SelectionHaptic(runtime);
        EXPECT_EQ(runtime.GetDevice().haptics, row.selectionTicks);
        EXPECT_TRUE(HapticManager::HapticFeedback(runtime)) << "the loading transition's pulse";
        EXPECT_EQ(runtime.GetDevice().haptics, row.selectionTicks + 1);
    }
}

TEST(HapticManagerTest, ARefusingPlatformAnswersFalseAndIsLoggedOnce) {
    testing::LogCatcher log;
    Runtime runtime;
    RefusingDevice device;
    runtime.SetDevice(&device);
    EXPECT_FALSE(HapticManager::HapticFeedback(runtime));
    EXPECT_FALSE(HapticManager::HapticFeedback(runtime));
    HapticManager::SelectionHaptic(runtime);
    EXPECT_EQ(device.asked, 3);
    size_t lines = 0;
    for (const auto& line : log.Lines()) lines += line.message.find("the platform refused") != std::string::npos;
    EXPECT_EQ(lines, 1u) << log.All();
}

}  // namespace
}  // namespace vestara
