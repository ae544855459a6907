// A popup's own back handling: the back key taps its close button once the tutorial is done,
// is swallowed during the tutorial, and makes the screen's own back handling step aside.
#include "game/common/ButtonBack.h"

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

constexpr double kFrame = 1.0 / 60;

// A screen whose back handling counts the keys it was given while no popup handles them.
class Screen : public Behaviour {
public:
    int backs = 0;
    void Start() override {
        handler_ = GetRuntime().GetInput().AddBackHandler(this, [this] {
            if (ButtonBack::AnyShown(GetRuntime())) return false;
            ++backs;
            return true;
        });
    }

private:
    ScopedConnection handler_;
};

TEST(ButtonBackTest, TheBackKeyClosesTheShownPopupOnceTheTutorialIsDone) {
    struct Case {
        bool tutorialDone;
        bool popupShown;
        int closes, screenBacks;
    } cases[] = {
        {true, true, 1, 0},
        {false, true, 0, 0},  // swallowed during the tutorial
        {true, false, 0, 1},  // a hidden popup leaves the key to the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tutorialDone << c.popupShown);
        Runtime runtime(RuntimeConfig{});
        auto prefs = Prefs::Open(":memory:");
        runtime.prefs = prefs.get();
        PlayerPrefsX::SetBool(*prefs, PrefKeys::kIsTutDone, c.tutorialDone);
        // The popup comes first in the hierarchy, the screen's handler after it, as on the match screen.
        Node* popup = runtime.CreateNode("popup");
        auto* close = popup->CreateChild("btnClose")->Add<Button>();
        int closes = 0;
        ScopedConnection tapped = close->onClick.Connect([&closes] { ++closes; });
        ButtonBack::Attach(*popup, *close);
        auto* screen = runtime.CreateNode("screen")->Add<Screen>();
        popup->SetActive(c.popupShown);
        runtime.Tick(kFrame);
        runtime.GetInput().QueueBack();
        runtime.Tick(kFrame);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(screen->backs, c.screenBacks);
    }
}

}  // namespace
}  // namespace vestara
