// The driver's waits: a node counts as shown only once its centre is on the canvas.
#include <gtest/gtest.h>

#include "app/driver/DriverFixture.h"
#include "engine/Behaviour.h"
#include "engine/Canvas.h"

namespace vestara {
namespace {

// Slides its node from under the screen into view after half a second.
class SlideIn : public Behaviour {
public:
    void Start() override {
        Invoke(0.5f, [this] { GetNode().Rect().anchoredPosition = {0, -400}; });
    }
};

class TimeCommandsTest : public testing::DriverFixture {
protected:
    void SetUp() override {
        runtime.GetScenes().Register(0, "Wait", [](Node& root) {
            Node* ui = root.CreateChild("ui");
            ui->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
            ui->Add<Canvas>();
            Ui(*ui, "panel", {0, -800}, {750, 400})->Add<SlideIn>();  // centre at y 1467
        });
        runtime.GetScenes().Load(0);
        runtime.Tick(1.0 / 60);
    }
};

TEST_F(TimeCommandsTest, UntilWaitsForANodeSlidingOntoTheCanvas) {
    json a = Ask("until panel 0.2");
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"], "'panel' was not shown within 0.2 s (its centre (375, 1467) is off the 750 x 1334 canvas)");
    EXPECT_EQ(Ask("node panel")["on_canvas"], false);

    a = Ask("until panel 2");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], "Wait/ui/panel");
    EXPECT_GE(a["time"].get<double>(), 0.5);
    EXPECT_LT(a["time"].get<double>(), 0.6);
    EXPECT_EQ(Ask("node panel")["on_canvas"], true);
}

}  // namespace
}  // namespace vestara
