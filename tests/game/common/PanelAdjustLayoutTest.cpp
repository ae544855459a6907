// Panels kept clear of the notch: top inset from the device's safe area, bottom inset from a
// negative offset.
#include "game/common/PanelAdjustLayout.h"

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"

namespace vestara {
namespace {

TEST(PanelAdjustLayoutTest, InsetsFollowTheNotchAndANegativeOffset) {
    struct Case {
        bool isAdjustTop;
        float offset;
        float top, bottom;  // expected insets, design px
    };
    // A safe area 80 design px short of the top of a 750 x 1334 screen.
    const Case cases[] = {
        {true, 0, 80, 0},
        {false, -30, 0, 30},
        {true, -30, 80, 30},
        {true, 20, 80, 0},  // a positive offset leaves the bottom alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.isAdjustTop << " " << c.offset);
        Runtime runtime(RuntimeConfig{});
        Device& device = runtime.GetDevice();
        device.screenSize = {750, 1334};
        device.safeArea = {0, 0, 750, 1254};
        Node* panel = runtime.CreateNode("panel");
        UIRect& r = panel->Rect();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, -500};  // whatever the prefab had is replaced
        r.anchoredPosition = {0, 40};
        auto* adjust = panel->Add<PanelAdjustLayout>();
        adjust->isAdjustTop = c.isAdjustTop;
        adjust->offset = c.offset;
        adjust->Apply();
        Rect screen = panel->ScreenRect();
        EXPECT_FLOAT_EQ(screen.y, c.top);
        EXPECT_FLOAT_EQ(screen.h, 1334 - c.top - c.bottom);
        EXPECT_FLOAT_EQ(screen.x, 0);
        EXPECT_FLOAT_EQ(screen.w, 750);
    }
}

}  // namespace
}  // namespace vestara
