// The hint bubble: grows in, and the first touch anywhere afterwards takes it away.
#include "game/common/ToolTips.h"

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(ToolTipsTest, GrowsInAndTheNextTouchAnywhereHidesIt) {
    Runtime runtime(RuntimeConfig{});
    Node* hint = runtime.CreateNode("hint");
    hint->Rect();
    auto* tips = hint->Add<ToolTips>();
    hint->SetActive(false);
    runtime.Tick(kFrame);

    tips->Init();
    EXPECT_TRUE(hint->ActiveSelf());
    runtime.RunFor(ToolTips::kSeconds + 0.05, kFrame);
    EXPECT_FLOAT_EQ(hint->localScale.x, 1);

    runtime.GetInput().QueuePointerDown({10, 10});
    runtime.GetInput().QueuePointerUp({10, 10});
    runtime.Tick(kFrame);
    EXPECT_TRUE(tips->Closing());
    tips->Init();  // ignored while closing
    runtime.RunFor(ToolTips::kSeconds + 0.05, kFrame);
    EXPECT_FALSE(hint->ActiveSelf());

    // Shown again, it waits for the next touch.
    tips->Init();
    runtime.RunFor(1, kFrame);
    EXPECT_TRUE(hint->ActiveSelf());
}

}  // namespace
}  // namespace vestara
