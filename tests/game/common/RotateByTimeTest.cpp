// The attention spin: four turns backwards in three seconds with a swell in the middle, every
// five seconds from the start, each from the resting pose so nothing drifts.
#include "game/common/RotateByTime.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(RotateByTimeTest, SpinsFourTurnsWithASwellEveryFiveSeconds) {
    Runtime runtime(RuntimeConfig{});
    Node* icon = runtime.CreateNode("icon");
    icon->Add<RotateByTime>();
    runtime.Tick(kFrame);  // the first spin starts at once
    for (int spin = 0; spin < 3; ++spin) {
        SCOPED_TRACE(spin);
        runtime.RunFor(1.2, kFrame);
        EXPECT_NEAR(icon->localScale.x, RotateByTime::kSwell, 0.02) << "swollen after 1.2 s";
        EXPECT_LT(icon->localRotation, -90.f) << "turning backwards";
        runtime.RunFor(1.85, kFrame);
        EXPECT_NEAR(icon->localRotation, RotateByTime::kSpinDegrees, 0.5) << "four turns in three seconds";
        EXPECT_NEAR(icon->localScale.x, 1, 0.02);
        runtime.RunFor(RotateByTime::kInterval - 3.05, kFrame);
    }
}

}  // namespace
}  // namespace vestara
