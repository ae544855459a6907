// A clip's "Disable" event switches its own node off, and only that node.
#include "game/common/DisableObject.h"

#include <gtest/gtest.h>

#include "game/common/AnimationHookTestSupport.h"
#include "support/LogCatcher.h"

namespace vestara {
namespace {

// Plays a one-event clip on a child node and checks the child just before and after the event.
// HookClip puts the event at 0.1 s: at 0.05 s the node is still on, at 0.15 s it is off while its
// parent stays on.
TEST(DisableObjectTest, TheClipsDisableEventHidesItsNode) {
    Runtime runtime(RuntimeConfig{});
    Node* parent = runtime.CreateNode("reward");
    Node* shine = parent->CreateChild("shine");
    Animator* clip = testing::HookClip(*shine, {DisableObject::kEvent});
    ASSERT_NE(DisableObject::Attach(*shine), nullptr);
    runtime.Tick(1.0 / 60);
    clip->Play("open");
    runtime.RunFor(0.05);
    EXPECT_TRUE(shine->ActiveSelf());
    runtime.RunFor(0.1);
    EXPECT_FALSE(shine->ActiveSelf());
    EXPECT_TRUE(parent->ActiveSelf());

    testing::LogCatcher log;
    EXPECT_EQ(DisableObject::Attach(*parent), nullptr) << "no animator, nothing to bind";
    EXPECT_TRUE(log.Has(LogLevel::Error, "has no animator"));
}

}  // namespace
}  // namespace vestara
