#include "game/match/Counting.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"

namespace vestara {
namespace {

struct Counter {
    Counter() {
        Node* node = runtime.CreateNode("score");
        text = node->Add<UIText>();
        text->text = "--";
        counting = node->Add<Counting>();
        counting->text = text;
    }
    Runtime runtime{RuntimeConfig{1}};
    UIText* text = nullptr;
    Counting* counting = nullptr;
};

TEST(CountingTest, RollsInFiftyEqualStepsPerSecondShowingTwoDigits) {
    Counter c;
    c.counting->destination = 57;
    c.counting->StartCounting();
    EXPECT_FLOAT_EQ(c.counting->step, 1.14f);  // 57 / (1 / 0.02)
    c.counting->FixedUpdate();
    EXPECT_FLOAT_EQ(c.counting->recentNumber, 1.14f);
    EXPECT_EQ(c.text->text, "01");

    c.runtime.RunFor(1.2);  // fixed steps of the running clock carry it to the end
    EXPECT_FALSE(c.counting->isStart);
    EXPECT_EQ(c.text->text, "57");
    EXPECT_NEAR(c.counting->recentNumber, 57, 0.3);
}

TEST(CountingTest, StopsWithinThreeTenthsOfTheDestinationAndKeepsTheLastValueShown) {
    struct Row {
        float from, to, duration;
        int movingSteps;  // steps that add before the stop
        const char* shown;
    } rows[] = {
        {10, 10, 1, 0, "--"},     // nothing to roll: stops at the first step, nothing new shown
        {10, 10.25f, 1, 0, "--"},  // already within the margin
        {0, 1, 0.1f, 4, "01"},    // 5 steps of 0.2: 0.8 is within 0.3 of 1
        {20, 5, 1, 0, "--"},      // downward rolls never move
    };
    for (const Row& row : rows) {
        Counter c;
        c.counting->recentNumber = row.from;
        c.counting->destination = row.to;
        c.counting->duration = row.duration;
        c.counting->StartCounting();
        int moved = 0;
        while (c.counting->isStart && moved < 1000) {
            const float before = c.counting->recentNumber;
            c.counting->FixedUpdate();
            moved += c.counting->recentNumber != before;
        }
        EXPECT_EQ(moved, row.movingSteps) << row.from << "->" << row.to;
        EXPECT_EQ(c.text->text, row.shown) << row.from << "->" << row.to;
    }
}

}  // namespace
}  // namespace vestara
