/*
 * Sends text commands to the driver and checks both the JSON answers and what they did to a small
 * hand-built scene. SetUp attaches the preferences and HTTP to the runtime, registers two scenes,
 * loads the first and runs one frame, so each test starts at frame 1. Most tests go through Ask or
 * ExpectError, while some call Resolve, Find, PathMatches or Run directly. The expected paths,
 * positions and counts all follow from the nodes made in BuildTest, so a change there has to be
 * carried into the tests.
 */
#include "app/Driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Presenter.h"
#include "app/driver/DriverFixture.h"
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/core/Text.h"
#include "io/Http.h"
#include "io/Prefs.h"

namespace vestara {
namespace {

using json = nlohmann::json;

// Shows its node's hidden child "late" after half a second.
class Revealer : public Behaviour {
public:
    void Start() override {
        // The child is looked up when the timer fires, and Find has to return it although it is
        // still inactive.
        Invoke(0.5f, [this] { GetNode().Find("late")->SetActive(true); });
    }
};

// Stands in for a renderer by recording calls, so the tests need no window. A path containing
// "bad" fails with an error and is not recorded, which lets a test follow the failure into the
// answer.
class FakePresenter : public Presenter {
public:
    bool PumpEvents(Runtime&) override { return true; }
    void Draw(Runtime&) override {}
    void Show(Runtime&) override { ++shown; }
    bool Screenshot(const std::string& path, std::string& error) override {
        if (path.find("bad") != std::string::npos) {
            error = "cannot write";
            return false;
        }
        shots.push_back(path);
        return true;
    }
    std::vector<std::string> shots;
    int shown = 0;
};

class DriverTest : public testing::DriverFixture {
protected:
    void SetUp() override {
        runtime.prefs = prefs.get();
        runtime.http = &http;
        // Layers are named by index: sortingLayer 0 reads as "Default" and 1 as "UI" in the node
        // answers.
        runtime.Layers().Set({"Default", "UI"});
        runtime.GetScenes().Register(0, "Test", [this](Node& root) { BuildTest(root); });
        runtime.GetScenes().Register(1, "Other", [](Node& root) { root.CreateChild("otherThing"); });
        runtime.GetScenes().Load(0);
        // This one frame starts the behaviours and the Revealer's timer. Tests that count frames
        // or compare times allow for it.
        runtime.Tick(1.0 / 60);
    }

    void BuildTest(Node& root) {
        Node* ui = root.CreateChild("ui");
        // Anchors at opposite corners with no extra size make the canvas node fill its parent, so
        // positions below are offsets from the screen's centre.
        ui->Rect().anchorMin = {0, 0};
        ui->Rect().anchorMax = {1, 1};
        ui->Rect().sizeDelta = {0, 0};
        ui->Add<Canvas>();
        ui->sortingLayer = 1;
        ui->sortingOrder = 5;

        // A hidden popup first in depth-first order, holding a button of the same name.
        Node* popup = ui->CreateChild("popup");
        // Only the popup itself is switched off. Its children keep their own active flag, so they
        // report active but not shown.
        popup->SetActive(false);
        Ui(*popup, "okBtn", {0, 0}, {200, 100})->Add<Button>();
        Ui(*popup, "onlyHidden", {0, 0}, {10, 10});

        Node* ok = Ui(*ui, "okBtn", {0, -200}, {200, 100});
        ok->Add<Button>()->onClick.Connect([this] { ++clicks; }).Release();
        Node* label = ok->CreateChild("label");
        label->Rect().sizeDelta = {200, 100};
        label->Add<UIText>()->text = "OK";

        // A button under a later sibling that covers it.
        Ui(*ui, "coveredBtn", {0, 300}, {200, 100})->Add<Button>()->onClick.Connect([this] { ++clicks; }).Release();
        // The cover spans 100 to 500 vertically and hides the whole of coveredBtn at 250 to 350,
        // but leaves okBtn at -250 to -150 free to be tapped.
        Ui(*ui, "cover", {0, 300}, {400, 400});

        // Two shown cards: the later one is drawn in front.
        Ui(*ui, "card", {-250, 0}, {100, 100});
        Node* front = Ui(*ui, "card", {250, 0}, {100, 100});
        // The alpha and the scale differ from the other card's, so a test can tell which of the
        // two a bare name found.
        front->groupAlpha = 0.5f;
        front->localScale = {2, 2, 1};

        Node* list = ui->CreateChild("list");
        // Each cell holds an icon, so the list gives three paths at one level and three more below
        // it for the pattern tests.
        for (int i = 0; i < 3; ++i) list->CreateChild("cell" + std::to_string(i))->CreateChild("icon");

        Node* waiter = root.CreateChild("waiter");
        waiter->CreateChild("late")->SetActive(false);
        waiter->Add<Revealer>();

        Node* hero = root.CreateChild("hero");
        hero->localPosition = {1.5f, -2, 0};
        Image img;
        img.width = img.height = 4;
        // 64 bytes are 4 x 4 pixels of 4 channels, all opaque white.
        img.rgba.assign(64, 255);
        hero->Add<SpriteRenderer>()->sprite = Sprite::FromImage(img, "hero_idle");
    }

    // Both okBtn and coveredBtn count here, so a tap that got through the cover would show up as
    // an extra click.
    int clicks = 0;
};

TEST_F(DriverTest, BadCommandsAnswerOkFalse) {
    ExpectError("", "empty");
    ExpectError("   ", "empty");
    ExpectError("dance", "unknown command");
    ExpectError("STEP 1", "unknown command");
    // These need only be refused, whatever the wording. Several parse as numbers and still must
    // fail: nan and inf, a step of 1e9, an offset of 99999, and 99999999999, which does not fit a
    // 32-bit integer.
    for (const char* line : {"step", "step abc", "step -1", "step nan", "step inf", "step 1e9", "step 1 2",
                             "frames", "frames 1.5", "frames -3", "frames x", "until", "until okBtn -2", "tap",
                             "node", "find", "scene go", "scene load", "pref", "pref get", "pref del",
                             "pref set k", "pref set k int", "pref set k int 1.5", "pref set k int 99999999999",
                             "pref set k float abc", "pref set k bool 1", "pref frob", "clock set",
                             "clock set soon", "clock offset", "clock offset 99999", "clock wind", "net", "net maybe",
                             "screenshot"})
        ExpectError(line);
    // Nothing above ran a frame or changed a preference.
    EXPECT_EQ(runtime.FrameCount(), 1u);
    // An empty store also shows that a bad value is not stored in part: "int 1.5" must not leave a
    // 1 behind.
    EXPECT_TRUE(prefs->Keys().empty());
}

TEST_F(DriverTest, StepAndFramesAdvanceGameTimeInWholeFrames) {
    double start = runtime.GetClock().GameTime();
    json a = Ask("step 1");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["frames"], 60);
    EXPECT_NEAR(a["time"].get<double>(), start + 1, 1e-6);
    EXPECT_EQ(Ask("step 0.001")["frames"], 1);  // a partial frame is a whole frame
    EXPECT_EQ(Ask("step 0")["frames"], 0);
    a = Ask("frames 30");
    EXPECT_EQ(a["frames"], 30);
    // The 31 frames are the single one from "step 0.001" and the 30 just asked for. "step 0" added
    // none.
    EXPECT_NEAR(a["time"].get<double>(), start + 1 + 31.0 / 60, 1e-6);
}

TEST_F(DriverTest, UntilWaitsForANodeOrTimesOut) {
    json a = Ask("until okBtn");
    EXPECT_EQ(a["ok"], true);
    // The node is looked for before any frame runs, so one that is already shown costs no game
    // time.
    EXPECT_EQ(a["frames"], 0);

    ExpectError("until late 0.2", "not shown within 0.2 s");
    a = Ask("until Test/waiter/late 5");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], "Test/waiter/late");
    EXPECT_GE(a["time"].get<double>(), 0.5);
    // The limit was 5 s, so a time below 0.6 shows that the wait ended soon after the node
    // appeared and did not run to its limit.
    EXPECT_LT(a["time"].get<double>(), 0.6);

    // A name that matches nothing is waited for like a hidden node, since it may be created later.
    // The timeout still reports the time reached.
    a = Ask("until nowhere 0.1");
    EXPECT_EQ(a["ok"], false);
    EXPECT_TRUE(a.contains("time"));
}

TEST_F(DriverTest, TapGoesThroughInputAndRefusesHiddenOrCoveredNodes) {
    json a = Ask("tap okBtn");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["path"], "Test/ui/okBtn");
    EXPECT_EQ(clicks, 1);
    // The label child is inside the button: the button takes the tap.
    a = Ask("tap Test/ui/okBtn/label");
    EXPECT_EQ(a["ok"], true) << a.dump();
    // The path asked for and the node that takes the tap can differ, so the answer names the
    // receiver in target.
    EXPECT_EQ(a["target"], "Test/ui/okBtn");
    EXPECT_EQ(clicks, 2);

    ExpectError("tap nothingHere", "unknown node");
    ExpectError("tap Test/ui/popup/okBtn", "not shown");
    a = Ask("tap coveredBtn");
    EXPECT_EQ(a["ok"], false);
    // When something else would take the tap, the answer names it and no tap is delivered, as the
    // unchanged click count shows.
    EXPECT_EQ(a["target"], "Test/ui/cover");
    EXPECT_NE(a["error"].get<std::string>().find("Test/ui/cover"), std::string::npos);
    EXPECT_EQ(clicks, 2);

    // This stands last because the input stays off for the rest of the test.
    runtime.GetInput().enabled = false;
    ExpectError("tap okBtn", "input");
}

TEST_F(DriverTest, BackReachesBackHandlers) {
    int backs = 0;
    Node* n = runtime.FindPath("Test/ui/okBtn");
    // The handler counts before it compares, so it returns true from its first call on.
    auto conn = runtime.GetInput().AddBackHandler(n->Get<Button>(), [&] { return ++backs > 0; });
    json a = Ask("back");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(backs, 1);
}

TEST_F(DriverTest, NodeReportsWhatIsThere) {
    json a = Ask("node okBtn");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["path"], "Test/ui/okBtn");
    EXPECT_EQ(a["shown"], true);
    EXPECT_EQ(a["active"], true);
    EXPECT_EQ(a["x"], 375);
    // The screen's centre is at (375, 667) and its y grows downwards, while the node's offset of
    // -200 counts upwards, so it lands at 667 + 200 = 867.
    EXPECT_EQ(a["y"], 667 + 200);
    EXPECT_EQ(a["interactable"], true);
    EXPECT_FALSE(a.contains("text"));
    EXPECT_FALSE(a.contains("sprite"));  // an image with no picture

    a = Ask("node Test/ui/okBtn/label");
    EXPECT_EQ(a["text"], "OK");
    EXPECT_FALSE(a.contains("interactable"));

    a = Ask("node card");  // the front one
    EXPECT_EQ(a["x"], 375 + 250);
    EXPECT_EQ(a["alpha"], 0.5);
    EXPECT_EQ(a["scale"], 2);
    EXPECT_EQ(a["layer"], "Default");  // the node's own sorting, not its canvas's
    EXPECT_EQ(a["order"], 0);

    a = Ask("node ui");
    EXPECT_EQ(a["layer"], "UI");
    EXPECT_EQ(a["order"], 5);

    a = Ask("node hero");  // a world node: world position in units
    EXPECT_EQ(a["x"], 1.5);
    EXPECT_EQ(a["y"], -2);
    EXPECT_EQ(a["sprite"], "hero_idle");
    EXPECT_EQ(a["layer"], "Default");

    a = Ask("node Test/ui/popup/okBtn");
    EXPECT_EQ(a["shown"], false);
    EXPECT_EQ(a["active"], true);
    // The button itself is unchanged. It cannot be used because the popup above it is hidden.
    EXPECT_EQ(a["interactable"], false);

    ExpectError("node Test/ui/nothing", "unknown node");
    // The closing slash leaves an empty last segment, which no node matches. It is not dropped.
    ExpectError("node Test/ui/", "unknown node");
}

TEST_F(DriverTest, ResolvesPathsAndBareNames) {
    struct Case {
        const char* ref;
        const char* path;  // null: unresolved
    };
    // A leading slash is optional, but an empty segment inside a path matches nothing. A bare name
    // is searched at all depths, while a name with a slash must begin at a root.
    for (const Case& c : {Case{"Test/ui/okBtn", "Test/ui/okBtn"},
                          {"/Test/ui/okBtn", "Test/ui/okBtn"},
                          {"Test/ui/popup/okBtn", "Test/ui/popup/okBtn"},
                          {"okBtn", "Test/ui/okBtn"},          // shown beats the hidden one found first
                          {"onlyHidden", "Test/ui/popup/onlyHidden"},  // else the hidden one
                          {"list", "Test/ui/list"},            // not drawn: depth first
                          {"Test", "Test"},
                          {"ui/okBtn", nullptr},               // paths start at a root
                          {"Test//okBtn", nullptr},
                          {"nothing", nullptr}}) {
        Node* n = driver.Resolve(c.ref);
        if (c.path) {
            ASSERT_NE(n, nullptr) << c.ref;
            EXPECT_EQ(n->Path(), c.path) << c.ref;
        } else {
            EXPECT_EQ(n, nullptr) << c.ref;
        }
    }
    // Of two shown nodes of one name, the one drawn in front.
    Node* card = driver.Resolve("card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->groupAlpha, 0.5f);
    // A kept-alive object is addressed from its own root.
    Node* keeper = runtime.CreateNode("Keeper");
    runtime.KeepAlive(keeper);
    keeper->CreateChild("inside");
    // The kept node is a root of its own, so its path begins with Keeper and not with the scene's
    // name.
    EXPECT_EQ(driver.Resolve("Keeper/inside"), keeper->Find("inside"));
}

TEST_F(DriverTest, FindMatchesWholePaths) {
    using Paths = std::vector<std::string>;
    struct Case {
        const char* pattern;
        Paths paths;
    };
    for (const Case& c : std::vector<Case>{
             {"Test/ui/list/*", {"Test/ui/list/cell0", "Test/ui/list/cell1", "Test/ui/list/cell2"}},
             {"**/cell?/icon", {"Test/ui/list/cell0/icon", "Test/ui/list/cell1/icon", "Test/ui/list/cell2/icon"}},
             {"**/okBtn", {"Test/ui/popup/okBtn", "Test/ui/okBtn"}},
             {"Test/**/label", {"Test/ui/okBtn/label"}},
             {"Test/*/okBtn", {"Test/ui/okBtn"}},
             {"Test/ui/*Btn", {"Test/ui/okBtn", "Test/ui/coveredBtn"}},
             {"Test", {"Test"}},
             {"okBtn", {}},  // a bare name is a root name
             {"**/list/**/cell1", {"Test/ui/list/cell1"}},
             {"Te*/w*r/late", {"Test/waiter/late"}},
         }) {
        json a = Ask(std::string("find ") + c.pattern);
        EXPECT_EQ(a["ok"], true);
        EXPECT_EQ(a["paths"].get<Paths>(), c.paths) << c.pattern;
    }
    EXPECT_TRUE(Driver::PathMatches("**", "A/b/c"));
    EXPECT_FALSE(Driver::PathMatches("A/*", "A/b/c"));
    EXPECT_TRUE(Driver::PathMatches("A/**", "A"));
}

TEST_F(DriverTest, ManyAnyLevelSegmentsMatchAsOneDoes) {
    const std::string many = text::Join(std::vector<std::string>(20, "**"), "/");
    struct Case {
        std::string pattern, single;
        size_t paths;
    };
    // The six paths of the third case are the three cells, where the last wildcards match nothing,
    // and the icon in each of them.
    for (const Case& c : std::vector<Case>{
             {many + "/cell1", "**/cell1", 1},
             {"Test/" + many + "/icon", "Test/**/icon", 3},
             {"**/list/" + many + "/cell?/" + many, "**/list/**/cell?/**", 6},
             {many + "/nothing", "**/nothing", 0},
         }) {
        std::vector<std::string> found = driver.Find(c.pattern);
        EXPECT_EQ(found, driver.Find(c.single)) << c.pattern;
        // The count is checked as well, since two equally wrong empty lists would compare equal.
        EXPECT_EQ(found.size(), c.paths) << c.pattern;
    }
    // The first run of wildcards takes x and the second takes y/z, so one run can cover a
    // different number of levels than the other.
    EXPECT_TRUE(Driver::PathMatches("A/" + many + "/b/" + many + "/d", "A/x/b/y/z/d"));
    EXPECT_TRUE(Driver::PathMatches(many, "A"));
    EXPECT_FALSE(Driver::PathMatches("A/" + many + "/b", "A/c"));
    // "?" stands for exactly one character, so it cannot match the two in "bc", however the
    // wildcards are spread.
    EXPECT_FALSE(Driver::PathMatches(many + "/?", "A/bc"));
}

TEST_F(DriverTest, SceneReportsAndLoads) {
    json a = Ask("scene");
    EXPECT_EQ(a["scene"], "Test");
    EXPECT_EQ(a["index"], 0);
    a = Ask("scene load Other");
    EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["scene"], "Other");
    EXPECT_EQ(a["index"], 1);
    EXPECT_NE(driver.Resolve("otherThing"), nullptr);
    // A name from the old scene no longer resolves, so the load has taken full effect by the time
    // its answer is given.
    EXPECT_EQ(driver.Resolve("okBtn"), nullptr);
    a = Ask("scene load 0");
    EXPECT_EQ(a["scene"], "Test");
    // Reloading the active scene builds it afresh.
    Node* before = runtime.GetScenes().ActiveRoot();
    a = Ask("scene load Test");
    EXPECT_EQ(a["ok"], true);
    EXPECT_NE(runtime.GetScenes().ActiveRoot(), before);
    ExpectError("scene load Nowhere", "unknown scene");
    // Only indices 0 and 1 are registered, so a number is checked against the known scenes just as
    // a name is.
    ExpectError("scene load 9", "unknown scene");
}

TEST_F(DriverTest, PrefsRoundTripEveryType) {
    json a = Ask("pref get cur_level");
    // Reading an unset key is not an error: the type says "none" and the value is null, which
    // keeps it apart from a stored empty string.
    EXPECT_EQ(a["type"], "none");
    EXPECT_TRUE(a["value"].is_null());

    EXPECT_EQ(Ask("pref set cur_level int 12")["ok"], true);
    a = Ask("pref get cur_level");
    EXPECT_EQ(a["type"], "int");
    EXPECT_EQ(a["value"], 12);
    EXPECT_EQ(prefs->GetInt("cur_level"), 12);

    Ask("pref set volume float 0.1");
    a = Ask("pref get volume");
    EXPECT_EQ(a["type"], "float");
    EXPECT_EQ(a["value"], 0.1);  // the float's shortest form, not 0.10000000149

    // One space after the type separates it from the value, and the rest of the line is kept as it
    // is: the second space, the quotes, the backslash and the trailing space all come back.
    Ask("pref set name string  Ada  \"Lovelace\" \\ ");
    a = Ask("pref get name");
    EXPECT_EQ(a["type"], "string");
    EXPECT_EQ(a["value"], " Ada  \"Lovelace\" \\ ");
    // With nothing after the type, an empty string is stored and the key then exists.
    Ask("pref set empty string");
    EXPECT_EQ(Ask("pref get empty")["type"], "string");

    Ask("pref del cur_level");
    EXPECT_EQ(Ask("pref get cur_level")["type"], "none");
    EXPECT_FALSE(prefs->Has("cur_level"));
}

TEST_F(DriverTest, PrefsNeedAStore) {
    runtime.prefs = nullptr;
    ExpectError("pref get x", "preference store");
}

TEST_F(DriverTest, ClockReadsAndMovesTheDeviceClock) {
    json a = Ask("clock");
    EXPECT_EQ(a["utc"], 1700000000);  // the first frame is 1/60 s: still the same second
    EXPECT_EQ(a["offset"], 3600);
    EXPECT_EQ(a["local"], "2023-11-14T23:13:20");
    a = Ask("clock set 1700086400");
    EXPECT_EQ(a["utc"], 1700086400);
    EXPECT_EQ(runtime.GetClock().DeviceUtcUnix(), 1700086400);
    a = Ask("clock offset -18000");
    EXPECT_EQ(a["offset"], -18000);
    // The second time is one day later, 22:13:20 in UTC, and an offset of -18000 s takes five
    // hours off. The offset changes the local time, not the UTC value.
    EXPECT_EQ(a["local"], "2023-11-15T17:13:20");
}

TEST_F(DriverTest, NetSwitchesHttpAndDevice) {
    json a = Ask("net off");
    EXPECT_EQ(a["reachable"], false);
    EXPECT_FALSE(http.Reachable());
    // The switch has to reach both the HTTP client and the device, so that requests and
    // reachability checks agree.
    EXPECT_EQ(runtime.GetDevice().reachability, Reachability::None);
    Ask("net on");
    EXPECT_TRUE(http.Reachable());
    EXPECT_EQ(runtime.GetDevice().reachability, Reachability::Reachable);
}

TEST_F(DriverTest, EventsComeFromTheHook) {
    EXPECT_EQ(Ask("events")["events"], json::array());
    int calls = 0;
    driver.drainEvents = [&](json& events) {
        // The hook adds an event on its first call only, so the empty second answer shows that the
        // driver does not repeat events it has already handed over.
        if (calls++ == 0) events.push_back({{"name", "level_start"}, {"params", {{"level", 1}}}});
    };
    EXPECT_EQ(Ask("events")["events"][0]["name"], "level_start");
    EXPECT_EQ(Ask("events")["events"], json::array());
}

TEST_F(DriverTest, ScreenshotNeedsAPresenter) {
    ExpectError("screenshot /tmp/x.png", "renderer");
    FakePresenter presenter;
    driver.presenter = &presenter;
    // The path is the whole rest of the line, so a space in it does not split it.
    json a = Ask("screenshot /tmp/shot one.png");
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(presenter.shots, std::vector<std::string>{"/tmp/shot one.png"});
    // The presenter's own error text has to come through in the answer.
    ExpectError("screenshot /tmp/bad.png", "cannot write");
}

TEST_F(DriverTest, DrawShowsTheCurrentFrameWithoutRunningOne) {
    ExpectError("draw", "renderer");
    FakePresenter presenter;
    driver.presenter = &presenter;
    // The count is taken before the command because drawing must not advance the game.
    const uint64_t frames = runtime.FrameCount();
    EXPECT_EQ(Ask("draw")["ok"], true);
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_EQ(runtime.FrameCount(), frames) << "no game time passes";
}

TEST_F(DriverTest, RunAnswersEachLineUntilQuit) {
    std::istringstream in("scene\n\nbogus\r\nquit\nstep 1\n");
    std::ostringstream out;
    EXPECT_EQ(driver.Run(in, out), 0);
    EXPECT_TRUE(driver.QuitRequested());
    std::vector<json> lines;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);) lines.push_back(json::parse(line));
    // The empty line gets an answer too, so a script can pair each line it sends with one reply.
    ASSERT_EQ(lines.size(), 4u) << out.str();  // nothing after quit
    EXPECT_EQ(lines[0]["scene"], "Test");
    EXPECT_EQ(lines[1]["ok"], false);
    EXPECT_EQ(lines[2]["ok"], false);
    EXPECT_EQ(lines[3], json({{"ok", true}}));
}

TEST_F(DriverTest, RunStopsAtEndOfInputOrWhenTheGameQuits) {
    // A last line without a newline is still carried out. The end of input stops Run without
    // counting as a quit request.
    std::istringstream eof("frames 1");  // no final newline
    std::ostringstream out;
    EXPECT_EQ(driver.Run(eof, out), 0);
    EXPECT_FALSE(driver.QuitRequested());
    EXPECT_EQ(json::parse(out.str())["frames"], 1);

    runtime.GetDevice().Quit();
    std::istringstream more("frames 1\nframes 1\n");
    std::ostringstream out2;
    EXPECT_EQ(driver.Run(more, out2), 0);
    // The parse would throw on a second line of output, so it also proves that the loop stopped
    // after one answer.
    EXPECT_EQ(json::parse(out2.str())["frames"], 0);  // one answer, no frame ran
}

TEST_F(DriverTest, StrangeBytesStillGiveValidJson) {
    // These bytes are not valid UTF-8, which the JSON library refuses to write by default, so an
    // error that repeats the name must not break the reply.
    json a = Ask("node \xff\xfe");
    EXPECT_EQ(a["ok"], false);
    // The explicit length keeps the zero byte and the b after it. Without it the string would end
    // at "tap a".
    a = Ask(std::string("tap a\0b", 7));
    EXPECT_EQ(a["ok"], false);
}

}  // namespace
}  // namespace vestara
