/*
 * Writes small prefab files with "clips" into a temporary pack, then checks both the parsed
 * description and what an Animator does with it. The parsing tests go through one helper that
 * rewrites the same prefab and describes it again. The playback tests instantiate a prefab, bind
 * handlers by event name and advance the Runtime in steps of 1/60 s, so events land on predictable
 * frames. Bad clip data has to give a null result and a logged error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/PrefabDesc.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/UIImage.h"
#include "engine/prefab/PrefabTestSupport.h"
#include "io/Assets.h"

namespace vestara {
namespace {

using prefabtest::LogCatcher;
using prefabtest::TempPack;

// Member order matters: assets is built from pack.Root(), and prefabs takes both rt and the
// address of assets, so each must come after what it uses. Destruction runs the other way round.
struct ClipData : ::testing::Test {
    TempPack pack;
    Assets assets{pack.Root()};
    Runtime rt;
    Prefabs prefabs{rt, &assets, nullptr};

    // Overwrites the one prefab "P" on each call, so the cache has to be cleared before Describe
    // or a second call could get the earlier clips back. The argument is the whole JSON value of
    // "clips", brackets included, which lets a test pass something that isn't an array. Returns
    // null if the file is rejected.
    std::shared_ptr<const PrefabDesc> Clips(const std::string& clips) {
        pack.Prefab("P", R"({"root": {"name": "p"}, "clips": )" + clips + "}");
        prefabs.ClearCache();
        return prefabs.Describe("P");
    }
};

TEST_F(ClipData, ParsesTracksKeysAndEventsSortedByTime) {
    // Keys and events are written latest first on purpose, so the index checks below hold only if
    // parsing sorts them.
    auto desc = Clips(R"([{"name": "show", "loop": true, "tracks": [
        {"path": "panel", "property": "anchoredY", "keys": [[0.4, 10, "OutBack"], [0, -100]]},
        {"property": "active", "keys": [[0, false], [0.1, true]]}],
        "events": [[0.5, "AnimShowDone"], [0.25, "Half"]]}])");
    ASSERT_NE(desc, nullptr);
    ASSERT_EQ(desc->clips.size(), 1u);
    const Clip& c = *desc->clips[0];
    EXPECT_EQ(c.name, "show");
    EXPECT_TRUE(c.loop);
    // The last key is at 0.4 and the last event at 0.5, so the event decides.
    EXPECT_FLOAT_EQ(c.duration, 0.5f);  // no duration: until the last key or event
    ASSERT_EQ(c.tracks.size(), 2u);
    EXPECT_EQ(c.tracks[0].path, "panel");
    EXPECT_EQ(c.tracks[0].property, ClipProperty::AnchoredY);
    ASSERT_EQ(c.tracks[0].keys.size(), 2u);
    EXPECT_FLOAT_EQ(c.tracks[0].keys[0].time, 0);
    EXPECT_FLOAT_EQ(c.tracks[0].keys[0].value, -100);
    // This key names no ease and gets Linear. OutBack must travel with the 0.4 key when the sort
    // moves it to index 1.
    EXPECT_EQ(c.tracks[0].keys[0].ease, Ease::Linear);
    EXPECT_FLOAT_EQ(c.tracks[0].keys[1].time, 0.4f);
    EXPECT_EQ(c.tracks[0].keys[1].ease, Ease::OutBack);
    EXPECT_EQ(c.tracks[1].property, ClipProperty::Active);
    // Keys hold numbers even for "active": true is stored as 1.
    EXPECT_FLOAT_EQ(c.tracks[1].keys[1].value, 1);
    ASSERT_EQ(c.events.size(), 2u);
    EXPECT_EQ(c.events[0].name, "Half");
    EXPECT_EQ(c.events[1].name, "AnimShowDone");
}

TEST_F(ClipData, EveryPropertyNameIsKnown) {
    struct Case {
        const char* name;
        ClipProperty property;
    } cases[] = {{"x", ClipProperty::X},
                 {"y", ClipProperty::Y},
                 {"anchoredX", ClipProperty::AnchoredX},
                 {"anchoredY", ClipProperty::AnchoredY},
                 {"scale", ClipProperty::Scale},
                 {"alpha", ClipProperty::Alpha},
                 {"groupAlpha", ClipProperty::GroupAlpha},
                 {"rotation", ClipProperty::Rotation},
                 {"active", ClipProperty::Active}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The key value 1 is accepted for all the properties in the table, "active" included, so
        // one template serves them all.
        auto desc = Clips(std::string(R"([{"name": "c", "tracks": [{"property": ")") + c.name +
                          R"(", "keys": [[0, 1]]}]}])");
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->clips[0]->tracks[0].property, c.property);
    }
}

TEST_F(ClipData, InvalidClipsFailTheFile) {
    struct Case {
        const char* clips;
        const char* error;
    } cases[] = {
        {R"([{"name": "c", "tracks": [{"property": "alpha", "keys": []}]}])", "needs at least one key"},
        {R"([{"name": "c", "tracks": [{"property": "alpha"}]}])", "has no keys"},
        {R"([{"name": "c", "tracks": [{"property": "colour", "keys": [[0, 1]]}]}])", "'colour' is not one of"},
        {R"([{"name": "c", "tracks": [{"keys": [[0, 1]]}]}])", "has no property"},
        {R"([{"name": "c", "tracks": [{"property": "x", "keys": [[0, 1, "Bouncy"]]}]}])", "unknown ease 'Bouncy'"},
        {R"([{"name": "c", "tracks": [{"property": "x", "keys": [[-1, 1]]}]}])", "negative time"},
        {R"([{"name": "c", "tracks": [{"property": "x", "keys": [[0]]}]}])", "[time, value]"},
        {R"([{"name": "c", "tracks": [{"property": "x", "keys": [[0, "1"]]}]}])", "must be a number"},
        {R"([{"name": "c", "duration": 1, "events": [[2, "Late"]]}])", "never fire"},
        {R"([{"name": "c", "events": [[0, ""]]}])", "no name"},
        {R"([{"name": "c", "events": [["0", "E"]]}])", "must be a number"},
        {R"([{"name": "c"}, {"name": "c"}])", "used by two clips"},
        {R"([{"duration": 1}])", "has no name"},
        {R"([{"name": "c", "loop": "yes"}])", "'loop' must be true or false"},
        {R"({"name": "c"})", "'clips' must be an array"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.clips);
        // A new catcher for each case, so an error logged by an earlier one can't satisfy this
        // check.
        LogCatcher log;
        EXPECT_EQ(Clips(c.clips), nullptr);
        EXPECT_TRUE(log.Has(LogLevel::Error, c.error)) << log.All();
        // "P" still holds the bad clips here, so building it must fail just as describing it did,
        // even though its node tree is valid.
        EXPECT_EQ(prefabs.Instantiate("P", nullptr), nullptr);
    }
}

TEST_F(ClipData, AnimatorFiresTheEventOnTheFrameItsTimeIsReached) {
    pack.Prefab("Pop", R"({"root": {"name": "pop", "anchor": "center",
        "animator": {"clips": ["show"], "default": "show"},
        "children": [{"name": "panel", "anchor": "center"}]},
        "clips": [{"name": "show", "duration": 1, "tracks": [
            {"path": "panel", "property": "anchoredY", "keys": [[0, 0], [1, 600]]}],
            "events": [[0.5, "AnimShowDone"]]}, {"name": "unused", "duration": 1}]})");
    Node* pop = prefabs.Instantiate("Pop", nullptr);
    ASSERT_NE(pop, nullptr);
    auto* animator = pop->Get<Animator>();
    ASSERT_NE(animator, nullptr);
    // The file also has the clip "unused", but an animator with a "clips" list gets only those it
    // names.
    EXPECT_EQ(animator->ClipNames(), std::vector<std::string>{"show"});
    EXPECT_TRUE(animator->IsPlaying("show"));
    int firedOn = 0, frame = 0;
    // The handler writes to locals by reference. The connection is declared after them, so it goes
    // away first.
    auto conn = animator->Bind("AnimShowDone", [&] { firedOn = frame; });
    // The limit of 40 frames ends the loop if the event never fires. frame goes up before Tick, so
    // the handler sees the number of the frame being run, counted from 1.
    while (frame < 40 && !firedOn) {
        ++frame;
        rt.Tick(1.0 / 60.0);
    }
    // 30 frames of 1/60 s make 0.5 s, the time of the event.
    EXPECT_EQ(firedOn, 30);
    // Halfway from 0 to 600 on a linear key is 300. The loop stopped on that frame, so the panel
    // has moved no further.
    EXPECT_NEAR(pop->Find("panel")->Rect().anchoredPosition.y, 300, 1);
}

TEST_F(ClipData, AnimatorFiresTheStartBeforeTheFirstEventsAndTheEndAfterTheLast) {
    pack.Prefab("Fade", R"({"root": {"name": "f", "animator": {}},
        "clips": [{"name": "in", "duration": 0.5, "events": [[0, "AtZero"], [0.5, "AtEnd"]]}]})");
    Node* n = prefabs.Instantiate("Fade", nullptr);
    ASSERT_NE(n, nullptr);
    auto* animator = n->Get<Animator>();
    std::vector<std::string> fired;
    std::vector<ScopedConnection> conns;
    // "start:other" names a clip that doesn't exist; its handler is there to show that starting
    // "in" doesn't set it off.
    for (const char* name : {"start:in", "AtZero", "AtEnd", "end:in", "start:other"})
        conns.push_back(animator->Bind(name, [&fired, name] { fired.push_back(name); }));
    ASSERT_TRUE(animator->Play("in"));
    EXPECT_EQ(fired, (std::vector<std::string>{"start:in", "AtZero"})) << "the start fires at once, first";
    // 40 frames are about 0.67 s, past the end of the 0.5 s clip. It doesn't loop, so the end
    // comes once.
    for (int i = 0; i < 40; ++i) rt.Tick(1.0 / 60.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"start:in", "AtZero", "AtEnd", "end:in"}));
    // Played again: it starts again.
    ASSERT_TRUE(animator->Play("in"));
    // Four entries from the first run plus "start:in" and "AtZero", which fire inside Play without
    // a tick. The second run therefore begins at index 4.
    EXPECT_EQ(fired.size(), 6u);
    EXPECT_EQ(fired[4], "start:in");
}

TEST_F(ClipData, AnimatorWithoutAListGetsEveryClipOfTheFile) {
    pack.Prefab("Two", R"({"root": {"name": "t", "animator": {}},
        "clips": [{"name": "a", "duration": 1}, {"name": "b", "duration": 1}]})");
    Node* n = prefabs.Instantiate("Two", nullptr);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Get<Animator>()->ClipNames(), (std::vector<std::string>{"a", "b"}));
    // With no "default", the clips are available but none starts by itself.
    EXPECT_FALSE(n->Get<Animator>()->IsPlaying());

    LogCatcher log;
    pack.Prefab("BadDefault", R"({"root": {"name": "t", "animator": {"clips": ["a"], "default": "b"}},
        "clips": [{"name": "a", "duration": 1}, {"name": "b", "duration": 1}]})");
    // "b" is a clip of the file but not in this animator's list, and the default must come from
    // the list.
    EXPECT_EQ(prefabs.Instantiate("BadDefault", nullptr), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "animator.default"));
}

}  // namespace
}  // namespace vestara
