/*
 * Checks coroutines that are owned by a component and resumed by the runtime's frames.
 * StartRoutine runs a body up to its first wait; after that RunFrames and RunFor move game time
 * on, and the log or a counter shows how far the body has come. A routine's life is tied to its
 * owner, so hiding or destroying the node drops it, and the counts of live routines prove that
 * nothing is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

namespace vestara {
namespace {

struct Recorder : Behaviour {
    std::vector<std::string> log;
    double TimeNow() { return GetRuntime().GetClock().GameTime(); }

    Routine Sequence() {
        log.push_back("begin");
        co_await Wait(1.5f);
        log.push_back("after-wait");
        co_await NextFrame();
        log.push_back("next-frame");
        // Fixed steps last 0.02 s of game time, so this wait takes about a second: 0.9 s gives
        // only 45 steps, and the further 0.15 s passes 50.
        co_await FixedSteps(50);
        log.push_back("fixed-50");
    }
    // The coroutine keeps only a reference to counter, so the caller's variable has to outlive the
    // routine.
    Routine Child(int& counter) {
        co_await Wait(0.1f);
        ++counter;
    }
    Routine Parent(int& counter) {
        co_await Child(counter);
        log.push_back("child-done");
    }
};

Recorder* MakeRecorder(Runtime& rt) { return rt.CreateNode("owner")->Add<Recorder>(); }

TEST(Routine, WaitsFollowGameTimeAndNeverResumeInTheFrameTheyBegan) {
    Runtime rt;
    auto* r = MakeRecorder(rt);
    r->StartRoutine(r->Sequence());
    EXPECT_EQ(r->log, std::vector<std::string>{"begin"});  // runs to its first wait at once

    // A frame is 1/60 s, so 89 frames fall just short of the 1.5 s wait and the 90th completes it.
    rt.RunFrames(89);  // 1.4833 s
    EXPECT_EQ(r->log.size(), 1u);
    rt.RunFrames(1);  // 1.5 s
    EXPECT_EQ(r->log.back(), "after-wait");
    rt.RunFrames(1);
    EXPECT_EQ(r->log.back(), "next-frame");
    rt.RunFor(0.9);  // 45 of the 50 fixed steps
    EXPECT_EQ(r->log.back(), "next-frame");
    rt.RunFor(0.15);
    EXPECT_EQ(r->log.back(), "fixed-50");
    EXPECT_EQ(r->RoutineCount(), 0u);
}

TEST(Routine, PausedGameTimeHoldsWaits) {
    Runtime rt;
    auto* r = MakeRecorder(rt);
    r->StartRoutine(r->Sequence());
    rt.GetClock().SetPaused(true);
    rt.RunFor(5);
    EXPECT_EQ(r->log.size(), 1u);
    rt.GetClock().SetPaused(false);
    // The five paused seconds count for nothing: 1.45 s after resuming is still too early, and
    // 1.51 s in all is enough.
    rt.RunFor(1.45);
    EXPECT_EQ(r->log.size(), 1u);
    rt.RunFor(0.06);
    ASSERT_GE(r->log.size(), 2u);
    EXPECT_EQ(r->log[1], "after-wait");
}

TEST(Routine, StopsWhenItsOwnerIsHiddenOrDestroyed) {
    Runtime rt;
    auto* r = MakeRecorder(rt);
    r->StartRoutine(r->Sequence());
    r->GetNode().SetActive(false);
    EXPECT_EQ(r->RoutineCount(), 0u);
    rt.RunFor(3);
    EXPECT_EQ(r->log.size(), 1u);

    // The node must be shown again before it can own a new routine. Without the destruction, the
    // child's 0.1 s wait would end within the next second and raise counter.
    r->GetNode().SetActive(true);
    int counter = 0;
    r->StartRoutine(r->Parent(counter));
    rt.Destroy(&r->GetNode());
    rt.RunFor(1);  // the owner is gone: nothing resumes into it
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST(Routine, AwaitingARoutineRunsItAndResumesAtItsEnd) {
    Runtime rt;
    auto* r = MakeRecorder(rt);
    int counter = 0;
    r->StartRoutine(r->Parent(counter));
    rt.RunFor(0.2);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(r->log.back(), "child-done");
}

struct SelfDestroyer : Behaviour {
    bool after = false;
    Routine Run() {
        co_await Wait(0.1f);
        GetRuntime().DestroyImmediate(&GetNode());  // ends its own owner mid-sequence
        co_await Wait(0.1f);
        after = true;
    }
};

TEST(Routine, ARoutineMayDestroyItsOwnOwner) {
    Runtime rt;
    auto* s = rt.CreateNode("s")->Add<SelfDestroyer>();
    s->StartRoutine(s->Run());
    // Runs past both 0.1 s waits, so a routine that survived its owner would have had time to
    // resume.
    rt.RunFor(0.5);
    EXPECT_EQ(rt.Roots().size(), 0u);
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST(Routine, InvokeRepeatingRunsAtOnceThenEveryInterval) {
    Runtime rt;
    auto* r = MakeRecorder(rt);
    int calls = 0;
    // With a delay of 0 the first call happens inside InvokeRepeating, before any frame. The next
    // is due at 60 s: not yet after 59.9, done after 60.1.
    r->InvokeRepeating(0, 60, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    rt.RunFor(59.9);
    EXPECT_EQ(calls, 1);
    rt.RunFor(0.2);
    EXPECT_EQ(calls, 2);
    int once = 0;
    r->Invoke(0.5f, [&] { ++once; });
    rt.RunFor(2);
    EXPECT_EQ(once, 1);
}

TEST(Routine, AsyncAndTweenAreAwaitable) {
    Runtime rt;
    auto* r = MakeRecorder(rt);
    Async<int> answer;
    int got = 0;
    bool tweenDone = false;
    // Captures nothing and takes its state as parameters, which the coroutine frame stores.
    // Captures would live in the lambda object instead, and that would have to outlast the
    // routine.
    auto body = [](Recorder* self, Async<int> a, int& out, bool& done) -> Routine {
        out = co_await a;
        co_await MoveX(&self->GetNode(), 3, 0.5f);
        done = true;
    };
    r->StartRoutine(body(r, answer, got, tweenDone));
    rt.RunFrames(10);
    EXPECT_EQ(got, 0);
    // The routine holds its own copy of the Async, yet the value set here reaches it, so copies
    // share one result.
    answer.Set(42);
    rt.RunFrames(2);
    EXPECT_EQ(got, 42);
    rt.RunFor(0.6);
    EXPECT_TRUE(tweenDone);
    EXPECT_FLOAT_EQ(r->GetNode().localPosition.x, 3);
}

}  // namespace
}  // namespace vestara
