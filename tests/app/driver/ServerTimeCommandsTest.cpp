// The driver on the trusted server time: reading it, waiting for it, setting it as a fetch would
// and moving it forward a day without a restart.
#include <gtest/gtest.h>

#include <string>

#include "app/driver/DriverFixture.h"
#include "engine/Behaviour.h"
#include "game/online/WorldTime.h"

namespace vestara {
namespace {

// Answers the server time a second after it starts, as a slow fetch would.
class LateAnswer : public Behaviour {
public:
    void Start() override {
        // Goes through the shared instance, so a WorldTime must exist when the second is up; the
        // fixture makes it in SetUp.
        Invoke(1.0f, [] { WorldTime::instance->AnswerAsFetched(1700000000, "late"); });
    }
};

class ServerTimeCommandsTest : public testing::DriverFixture {
protected:
    void SetUp() override {
        // No remote configuration: the server time has no endpoint and fetches nothing.
        time = runtime.CreateNode("WorldTime")->Add<WorldTime>();
        // With nothing to fetch from, this one frame already leaves the time in the failed state,
        // which is where each test starts.
        runtime.Tick(1.0 / 60);
    }
    WorldTime* time = nullptr;
};

TEST_F(ServerTimeCommandsTest, TheServerTimeIsSetAsAFetchWouldAndMovesOnFromThere) {
    json a = Ask("servertime");
    EXPECT_EQ(a["state"], "failed");
    EXPECT_TRUE(a["unix"].is_null());

    a = Ask("servertime set 1700000000");
    EXPECT_EQ(a["state"], "success");
    EXPECT_EQ(a["unix"], 1700000000);
    // Whole days since 1970: 1700000000 / 86400 is 19675 and a remainder of 80000 s.
    EXPECT_EQ(a["day"], 19675);
    EXPECT_EQ(time->lastFetchUnixTime, 1700000000);

    Ask("step 10");
    a = Ask("servertime");
    EXPECT_EQ(a["unix"], time->GetCurrentUnixTime());
    // A second less than the ten stepped is allowed, as the time is given in whole seconds.
    EXPECT_GE(a["unix"].get<int64_t>(), 1700000009) << "it runs on the steady clock";

    // Read afresh because the steps above moved the time on; the advance counts from now and not
    // from the last fetch.
    const int64_t before = time->GetCurrentUnixTime();
    a = Ask("servertime advance 86400");
    EXPECT_EQ(a["unix"], before + 86400);
    EXPECT_EQ(a["day"], 19676);
    EXPECT_EQ(time->GetCurrentUnixTime(), before + 86400);

    a = Ask("servertime set fail");
    EXPECT_EQ(a["state"], "failed");
    EXPECT_EQ(time->currentState, WorldTime::State::Failed);
    ExpectError("servertime advance 60", "the server time is not known");
}

TEST_F(ServerTimeCommandsTest, BadTimesAreRefusedAndChangeNothing) {
    Ask("servertime set 1700000000");
    // The advance by 253402300799 is a valid number by itself, but added to the current time it
    // would pass the last second allowed.
    for (const char* line : {"servertime set", "servertime set -1", "servertime set 253402300800",
                             "servertime set soon", "servertime set 1.5", "servertime advance", "servertime advance -5",
                             "servertime advance x", "servertime advance 253402300799", "servertime wait x",
                             "servertime wait -1", "servertime frob"})
        ExpectError(line);
    EXPECT_EQ(time->lastFetchUnixTime, 1700000000);
    EXPECT_EQ(time->currentState, WorldTime::State::Success);
}

TEST_F(ServerTimeCommandsTest, WaitRunsFramesUntilTheTimeIsKnownOrGivesUp) {
    json a = Ask("servertime wait 0.5");
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"], "the server time was not known within 0.5 s");
    // Nothing was being fetched, so the wait ran its full half second and then reported that no
    // answer was on its way.
    EXPECT_EQ(a["fetching"], false);

    runtime.CreateNode("answer")->Add<LateAnswer>();
    a = Ask("servertime wait");
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["state"], "success");
    EXPECT_EQ(a["unix"], 1700000000);
    // The time is the run's game time, so the wait that failed counts as well: 0.5 + 1 s, with the
    // tolerance taking up the odd frames.
    EXPECT_NEAR(a["time"].get<double>(), 1.5, 0.05) << "half a second waited before, then one second";
    // An equal time proves that no frame was run for the second question.
    EXPECT_EQ(Ask("servertime wait")["time"], a["time"]) << "a known time answers at once";
}

TEST(ServerTimeCommands, ARunWithoutServerTimeSaysSo) {
    // Built by hand without the fixture, whose SetUp would add a WorldTime to the run.
    Runtime runtime;
    Driver driver(runtime, 1.0 / 60);
    auto a = nlohmann::json::parse(driver.Handle("servertime"));
    EXPECT_EQ(a["ok"], false);
    EXPECT_EQ(a["error"], "no server time in this run");
}

}  // namespace
}  // namespace vestara
