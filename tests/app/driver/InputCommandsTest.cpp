// The driver's touches: taps near and past the canvas edge, drags that scroll a list, typing into
// a field, and the application's focus.
#include <gtest/gtest.h>

#include <vector>

#include "app/driver/DriverFixture.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/ScrollView.h"
#include "engine/UIText.h"

namespace vestara {
namespace {

// Remembers every focus change it hears.
class FocusLog : public Behaviour {
public:
    void Focus(bool focused) override { heard.push_back(focused); }
    std::vector<bool> heard;
};

class InputCommandsTest : public testing::DriverFixture {
protected:
    void SetUp() override {
        runtime.GetScenes().Register(0, "Touch", [this](Node& root) { Build(root); });
        runtime.GetScenes().Load(0);
        runtime.Tick(1.0 / 60);
    }

    Button* CountedButton(Node* node) {
        Button* b = node->Add<Button>();
        // The connection has to outlast this statement, as the clicks come later, so the handle
        // that Connect returns is released instead of being dropped here. All buttons share one
        // counter, so a tap that lands on the wrong one is counted too.
        b->onClick.Connect([this] { ++clicks; }).Release();
        return b;
    }

    InputField* Field(Node& parent, const char* name, Vec2 pos) {
        Node* n = Ui(parent, name, pos, {150, 80});
        n->CreateChild("Text")->Add<UIText>();
        auto* field = n->Add<InputField>();
        // Short enough to cut the name typed in the tests: three letters, a space and four more
        // letters fill it.
        field->characterLimit = 8;
        return field;
    }

    void Build(Node& root) {
        Node* ui = root.CreateChild("ui");
        // Anchors at opposite corners with no extra size make the node fill its parent, whatever
        // the screen's shape.
        ui->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        ui->Add<Canvas>();
        // Centres at y 1329 (on the canvas, 5 px from its bottom) and 1387 (under it, though
        // the top of the button shows).
        CountedButton(Ui(*ui, "edgeButton", {0, -662}, {200, 20}));
        // Offsets run from the canvas's centre with y upwards, while the driver reports points
        // from the top left with y downwards. So this centre is at 375 - 250 = 125 and 667 + 720 =
        // 1387, past the 1334 px height, with the button's top edge at 1287.
        CountedButton(Ui(*ui, "lowButton", {-250, -720}, {200, 200}));

        // A 400 x 300 viewport (y 117 to 417) over 900 px of content, whose row is centred at y 567.
        Node* view = Ui(*ui, "scroll", {0, 400}, {400, 300});
        Node* content = view->CreateChild("content");
        // Anchor and pivot are all the top left corner, so the content hangs from the viewport's
        // top at y 117 and its middle lies at 117 + 450 = 567. It is 900 - 300 = 600 px taller
        // than the viewport, which leaves room for the drags below.
        content->Rect() = {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {400, 900}};
        Ui(*content, "row", {0, 0}, {400, 900})->Rect() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        scroll = view->Add<ScrollView>();

        // Fields in a column left of the list; on the right a plain image and a field under a
        // sheet that covers it.
        name = Field(*ui, "nameField", {-280, 0});
        name->onEndEdit.Connect([this](const std::string& text) { ended.push_back(text); }).Release();
        Field(*ui, "lockedField", {-280, -100})->interactable = false;
        Field(*ui, "hiddenField", {-280, -200})->GetNode().SetActive(false);
        Ui(*ui, "plain", {280, 200}, {100, 80});
        Field(*ui, "coveredField", {280, 0});
        // Has to be made after the field: of siblings in the same place the later one lies on top
        // and takes the touch. Its 160 x 120 covers the field's 150 x 80 whole.
        Ui(*ui, "sheet", {280, 0}, {160, 120});

        focus = root.Add<FocusLog>();
    }

    int clicks = 0;
    ScrollView* scroll = nullptr;
    InputField* name = nullptr;
    std::vector<std::string> ended;
    FocusLog* focus = nullptr;
};

TEST_F(InputCommandsTest, ATapReachesANodeNearTheEdgeButNotOneWhoseCentreIsOffTheCanvas) {
    json a = Ask("tap edgeButton");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["y"], 1329);
    EXPECT_EQ(clicks, 1);

    a = Ask("tap lowButton");
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"], "Touch/ui/lowButton is off the screen: its centre (125, 1387) is outside the 750 x 1334 canvas");
    EXPECT_EQ(a["path"], "Touch/ui/lowButton");
    EXPECT_TRUE(a["target"].is_null());
    EXPECT_EQ(clicks, 1) << "nothing was pressed under the screen";
}

TEST_F(InputCommandsTest, OnATallerPhoneTheCanvasReachesAsFarDownAsItsScreen) {
    // A 9:19.5 screen: a 750 x 1625 canvas, so the button under the 9:16 canvas's last row is on it
    // (centred 720 px below the canvas's middle, 812.5).
    Device& device = runtime.GetDevice();
    // The canvas keeps its width of 750 and grows in height with the screen: 750 * 975 / 450 =
    // 1625.
    device.screenSize = {450, 975};
    device.safeArea = {0, 0, 450, 975};
    json a = Ask("tap lowButton");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["y"], 1532.5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Ask("node lowButton")["on_canvas"], true);
    // A positive DY goes down the screen: 1532.5 + 100 = 1632.5, just past the bottom, although
    // the start is on the canvas.
    ExpectError("drag lowButton 0 100", "the drag would end at (125, 1632.5), outside the 750 x 1625 canvas");
}

TEST_F(InputCommandsTest, ADragScrollsTheListAsAFingerWould) {
    // A negative DY moves the finger up, here from 567 to 367, and the scroll offset grows by the
    // same 200.
    json a = Ask("drag Touch/ui/scroll/content/row 0 -200");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], "Touch/ui/scroll/content/row");
    EXPECT_EQ(a["x"], 375);
    EXPECT_EQ(a["y"], 567);
    EXPECT_EQ(a["dy"], -200);
    EXPECT_EQ(a["frames"], 12);
    EXPECT_NEAR(scroll->ScrollOffset().y, 200, 1) << "the content followed the finger up";
    EXPECT_FALSE(scroll->Dragging());
    // Starts at the viewport's centre, y 267, and goes down to 417, which takes 150 back off the
    // offset of 200.
    EXPECT_EQ(Ask("drag scroll 0 150")["ok"], true);
    EXPECT_NEAR(scroll->ScrollOffset().y, 50, 1);
}

TEST_F(InputCommandsTest, ADragThatCannotBeMadeIsRefusedBeforeAnyFrame) {
    // The first five lines fail on the arguments alone: nan and 5000 are turned away as bad
    // distances before any node is looked at. In the seventh the viewport's centre at 267 less 300
    // gives the -33.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"drag", "drag needs NODE DX DY"},
        {"drag scroll 0", "drag needs NODE DX DY"},
        {"drag scroll x 10", "drag needs NODE DX DY"},
        {"drag scroll 0 nan", "drag needs NODE DX DY"},
        {"drag scroll 0 5000", "drag needs NODE DX DY"},
        {"drag nowhere 0 10", "unknown node 'nowhere'"},
        {"drag scroll 0 -300", "the drag would end at (375, -33), outside the 750 x 1334 canvas"},
        {"drag lowButton 0 -100", "is off the screen"},
        {"drag hiddenField 10 0", "is not shown"},
        {"drag coveredField 10 0", "is covered"},
    };
    const uint64_t frames = runtime.FrameCount();
    for (const Case& c : cases) ExpectError(c.line, c.error);
    // An unchanged frame count shows that the whole drag is checked before the finger goes down,
    // so a refusal cannot leave a touch half made.
    EXPECT_EQ(runtime.FrameCount(), frames);
    EXPECT_FLOAT_EQ(scroll->ScrollOffset().y, 0);
}

TEST_F(InputCommandsTest, TextIsTypedIntoTheFieldAndTheEditEnds) {
    json a = Ask("text nameField Ada Lovelace");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], "Touch/ui/nameField");
    EXPECT_EQ(a["text"], "Ada Love") << "the field's limit of 8 applies";
    EXPECT_EQ(ended, std::vector<std::string>{"Ada Love"});
    EXPECT_FALSE(name->IsFocused());
    // The empty value is typed like any other, so it ends an edit as well.
    EXPECT_EQ(Ask("text nameField")["text"], "") << "nothing after the node empties the field";

    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"text", "text needs NODE VALUE"},
        {"text nowhere x", "unknown node 'nowhere'"},
        {"text plain x", "Touch/ui/plain has no input field"},
        {"text hiddenField x", "Touch/ui/hiddenField is not shown"},
        {"text lockedField x", "Touch/ui/lockedField is not interactable"},
        {"text coveredField x", "Touch/ui/coveredField is covered"},
    };
    for (const Case& c : cases) ExpectError(c.line, c.error);
    // One edit for the cut name and one for the emptying; the refused lines ended none.
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(InputCommandsTest, FocusGoesAndComesBackThroughInput) {
    json a = Ask("focus off");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["focused"], false);
    EXPECT_EQ(Ask("focus on")["focused"], true);
    EXPECT_EQ(focus->heard, (std::vector<bool>{false, true}));
    // The application already has the focus, so behaviours must not be told again.
    Ask("focus on");  // no change, nothing heard
    EXPECT_EQ(focus->heard.size(), 2u);
    ExpectError("focus", "focus needs on or off");
    ExpectError("focus maybe", "focus needs on or off");
}

}  // namespace
}  // namespace vestara
