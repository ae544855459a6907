/*
 * Checks the frame loop and what hangs on it: the order of work within a Tick, scene switches,
 * component callbacks and the handover between audio outputs. Small components record their
 * callbacks in a list, and the tests compare that list with an exact sequence, so both a missing
 * and an extra call fail. Several effects, such as the removal of destroyed nodes, are complete
 * only after a later Tick, which is why the tests advance frames before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {
namespace {

// Points at a vector local to the running test. Tracer uses it without a null check, so it must be
// set before the first Tick and is cleared before the vector goes out of scope.
std::vector<std::string>* gTrace = nullptr;

struct Tracer : Behaviour {
    void Start() override { gTrace->push_back("start"); }
    void Update() override {
        // The cap of 40 keeps a runaway loop from flooding the trace, yet is far above the numbers
        // the tests expect, so too many calls still show.
        if (gTrace->size() < 40) gTrace->push_back("update");
    }
    void FixedUpdate() override {
        if (gTrace->size() < 40) gTrace->push_back("fixed");
    }
    void LateUpdate() override {
        if (gTrace->size() < 40) gTrace->push_back("late");
    }
};

TEST(Runtime, RunsEachFrameInItsFixedOrder) {
    std::vector<std::string> trace;
    gTrace = &trace;
    Runtime rt;
    Node* n = rt.CreateNode("n");
    n->Add<Tracer>();
    auto clip = std::make_shared<Clip>();
    clip->name = "c";
    clip->duration = 1;
    // Placed at 0.01 s so that the single 0.02 s frame passes it.
    clip->events = {{0.01f, "clip"}};
    auto* anim = n->Add<Animator>();
    anim->AddClip(clip);
    anim->Play("c");
    auto conn = anim->Bind("clip", [&] { trace.push_back("clip-event"); });
    // Work is registered in an order unlike the expected one, so the trace shows the loop's own
    // order and not that of registration.
    rt.Post([&] { trace.push_back("completion"); });
    rt.AtEndOfFrame([&] { trace.push_back("end-of-frame"); });
    auto seq = [](std::vector<std::string>& t) -> Routine {
        co_await NextFrame();
        t.push_back("routine");
    };
    n->Get<Tracer>()->StartRoutine(seq(trace));
    // Lasts a full second, so it is still under way after the one frame and writes a single entry.
    FloatTo(n, [] { return 0.f; }, [&](float) { trace.push_back("tween"); }, 1, 1);
    rt.drawHook = [&] { trace.push_back("draw"); };

    rt.Tick(0.02);
    // A tick of 0.02 s holds exactly one fixed step. That step comes before Start in a component's
    // first frame, so FixedUpdate cannot count on what Start sets up.
    std::vector<std::string> expected{"completion", "fixed", "start", "update", "routine", "tween",
                                      "clip-event", "late", "draw", "end-of-frame"};
    EXPECT_EQ(trace, expected);
    gTrace = nullptr;
}

TEST(Runtime, FixedStepsAreBoundedPerFrame) {
    std::vector<std::string> trace;
    gTrace = &trace;
    Runtime rt;
    rt.CreateNode("n")->Add<Tracer>();
    // Ten seconds would make 500 steps of 0.02 s. At most 5 may run in the frame, and the rest
    // must not pile up in it.
    rt.Tick(10.0);  // a long stall does not replay seconds of steps
    EXPECT_LE(std::count(trace.begin(), trace.end(), "fixed"), 5);
    gTrace = nullptr;
}

struct Keeper : Behaviour, Singleton<Keeper> {
    bool stayed = false;
    void Created() override {
        // Only the first copy gets the claim. A later one asks for its node's removal and returns
        // early, so it neither takes over the instance nor is kept alive.
        if (!ClaimInstance(this)) {
            GetRuntime().Destroy(&GetNode());  // a later copy of a whole-run object removes itself
            return;
        }
        stayed = true;
        GetRuntime().KeepAlive(&GetNode());
    }
};

// Claims the instance but never calls KeepAlive, so it goes with its scene and the claim must be
// given up then.
struct ScreenController : Behaviour, Singleton<ScreenController> {
    void Created() override { ClaimInstance(this); }
};

TEST(Scenes, PersistentObjectsSurviveAndScreenInstancesAreReleased) {
    Runtime rt;
    int builds = 0;
    std::vector<std::string> changes;
    auto conn = rt.GetScenes().changed.Connect([&](const std::string& s) { changes.push_back(s); });
    rt.GetScenes().Register(1, "MainMenu", [&](Node& root) {
        ++builds;
        root.CreateChild("GameManager")->Add<Keeper>();
        root.CreateChild("menu")->Add<ScreenController>();
    });
    rt.GetScenes().Register(2, "GamePlay", [](Node& root) { root.CreateChild("game"); });

    ASSERT_TRUE(rt.GetScenes().Load("MainMenu"));
    rt.Tick(1 / 60.0);
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(ScreenController::instance, nullptr);

    rt.GetScenes().Load(2);
    rt.Tick(1 / 60.0);
    // The contrast under test: the screen's instance is released with the menu, while the keeper,
    // built by the same scene, is still the same object.
    EXPECT_EQ(ScreenController::instance, nullptr);  // claimable again once its scene is gone
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_NE(rt.FindPath("GameManager"), nullptr);

    rt.GetScenes().Load(1);  // re-entering makes a fresh menu; the second keeper leaves
    // The rebuilt menu creates a second GameManager, and the extra frames let its requested
    // removal take effect before the roots are counted.
    rt.RunFrames(2);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_NE(ScreenController::instance, nullptr);
    int keepers = 0;
    // The comparison adds 1 for each root of that name, so a leftover duplicate would give 2.
    for (auto& r : rt.Roots()) keepers += r->Name() == "GameManager";
    EXPECT_EQ(keepers, 1);
    EXPECT_EQ(changes, (std::vector<std::string>{"MainMenu", "GamePlay", "MainMenu"}));
    EXPECT_FALSE(rt.GetScenes().Load("Nowhere"));
}

TEST(Scenes, BackgroundLoadHoldsTheSwitchUntilAllowed) {
    Runtime rt;
    rt.GetScenes().Register(0, "Boot", [](Node&) {});
    rt.GetScenes().Register(1, "MainMenu", [](Node&) {});
    rt.GetScenes().Load(0);
    rt.Tick(0.016);
    auto load = rt.GetScenes().LoadAsync(1);
    // Loading may finish its work but not switch: progress stops at 0.9 and isDone stays false for
    // as long as this is off, however many frames pass.
    load->allowSceneActivation = false;
    rt.RunFrames(10);
    EXPECT_EQ(rt.GetScenes().ActiveName(), "Boot");
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    load->allowSceneActivation = true;
    rt.Tick(0.016);
    EXPECT_EQ(rt.GetScenes().ActiveName(), "MainMenu");
    EXPECT_TRUE(load->isDone);
}

struct Hooks : Behaviour {
    std::vector<std::string> seen;
    void Created() override { seen.push_back("created"); }
    void Start() override { seen.push_back("start"); }
    void Shown() override { seen.push_back("shown"); }
    void Hidden() override {
        // Overriding replaces the base version, so it is called explicitly to keep whatever
        // Behaviour itself does on hiding.
        Behaviour::Hidden();
        seen.push_back("hidden");
    }
    void Destroyed() override { seen.push_back("destroyed"); }
};

TEST(Component, StartRunsAtFirstEnableAndShownHiddenFollowTheHierarchy) {
    Runtime rt;
    Node* parent = rt.CreateNode("p");
    Node* child = parent->CreateChild("c");
    child->SetActive(false);
    auto* h = child->Add<Hooks>();
    rt.RunFrames(3);
    // Created runs on Add even under a hidden node, but three frames without being shown bring
    // neither Shown nor Start.
    EXPECT_EQ(h->seen, std::vector<std::string>{"created"});
    child->SetActive(true);
    rt.Tick(0.016);
    parent->SetActive(false);
    parent->SetActive(true);
    child->Add<Hooks>();  // checked below via the first hooks only
    rt.Destroy(parent);
    // Read before the next Tick, while the component still exists. Destroy has already sent the
    // last "hidden", but "destroyed" is not there yet. Showing the parent again gives a second
    // "shown" and no second "start".
    EXPECT_EQ(h->seen, (std::vector<std::string>{"created", "shown", "start", "hidden", "shown", "hidden"}));
    rt.Tick(0.016);
    EXPECT_TRUE(rt.Roots().empty());
}

TEST(Runtime, ANewAudioOutputCarriesOnTheMusic) {
    // Music at volume 0 still counts as playing and must be carried over, and a volume set while
    // nothing plays must not be lost either.
    struct Case {
        bool playing;
        float volume;
    } cases[] = {{true, 1}, {true, 0}, {false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.playing << " " << c.volume);
        Runtime rt;
        RecordingAudio boot, speakers;
        rt.SetAudio(&boot);
        if (c.playing) rt.GetAudio().PlayMusic("theme");
        rt.GetAudio().SetMusicVolume(c.volume);
        rt.SetAudio(&speakers);
        EXPECT_EQ(speakers.MusicPlaying(), c.playing);
        EXPECT_EQ(speakers.MusicClip(), c.playing ? "theme" : "");
        EXPECT_EQ(speakers.MusicVolume(), c.volume);
        // Setting the same output twice must not restart the track: played would then hold two
        // entries instead of one.
        rt.SetAudio(&speakers);
        EXPECT_EQ(speakers.played.size(), c.playing ? 1u : 0u) << "the same output again changes nothing";
    }
}

// A component that hides its own node as the node is shown (a "hide for new players" marker).
struct HideWhenShown : Component {
    void Shown() override { GetNode().SetActive(false); }
};

TEST(Component, HidingItsNodeWhileBeingShownLeavesTheChildrenHidden) {
    Runtime rt;
    Node* parent = rt.CreateNode("p");
    Node* marked = parent->CreateChild("marked");
    auto* childHooks = marked->CreateChild("child")->Add<Hooks>();
    parent->SetActive(false);
    // Added while the parent is hidden, so its Shown first fires inside the parent's
    // SetActive(true), in the middle of showing the subtree.
    marked->Add<HideWhenShown>();
    parent->SetActive(true);
    EXPECT_FALSE(marked->ActiveSelf());
    EXPECT_FALSE(marked->ActiveInHierarchy());
    EXPECT_FALSE(marked->Child(0)->ActiveInHierarchy()) << "a child must not show under a hidden node";
    EXPECT_FALSE(childHooks->IsShown());
    rt.Tick(0.016);
    // The one "shown" and "hidden" pair comes from before the marker was added. The second showing
    // never reached the child, and "start" is absent because no frame ran while it was visible.
    EXPECT_EQ(childHooks->seen, (std::vector<std::string>{"created", "shown", "hidden"}));
}

}  // namespace
}  // namespace vestara
