/*
 * Checks that configuration records are read under the exact key spellings used in the data, and
 * that a filled record is unchanged after being written to text and parsed again. The first test
 * gives literal JSON to ParseRecord and looks at single fields. The second builds records in code
 * and sends them through ReadBack, so it depends on the record types being comparable with ==.
 */
#include <gtest/gtest.h>

#include "game/config/ContentRecords.h"
#include "game/config/DailyRecords.h"
#include "game/config/EventRecords.h"
#include "game/config/RoadMapRecords.h"
#include "game/config/ShopRecords.h"
#include "io/JsonRecord.h"

namespace vestara {
namespace {

// Keys are read as the game's data spells them, and a record written and read back is the same.
template <class T>
T ReadBack(const T& record) {
    // Starts from an empty record, so a filled field that gets lost on the way differs from the
    // original. A failed parse is recorded without stopping, and the caller's comparison still
    // runs.
    T copy{};
    EXPECT_TRUE(ParseRecord(DumpRecord(record), copy, "round trip"));
    return copy;
}

TEST(ConfigRecordsTest, KeysAsSpelledByTheData) {
    LevelTask task;
    ASSERT_TRUE(ParseRecord(R"({"id":4,"winProbility":30,"winWeight":20,"randomFactor":0.5,"extra":1})", task, "t"));
    EXPECT_EQ(task.winProbility, 30);
    EXPECT_FLOAT_EQ(task.randomFactor, 0.5f);

    Moregame game;
    ASSERT_TRUE(ParseRecord(R"({"package_name_anddroid":"com.x","bundleID_ios":"b"})", game, "m"));
    EXPECT_EQ(game.package_name_anddroid, "com.x");

    VersionControl version;
    ASSERT_TRUE(ParseRecord(R"({"lastestVersion":"9.0.0","minVersion":"0.0.1"})", version, "v"));
    EXPECT_EQ(version.lastestVersion, "9.0.0");

    EventModel missing;
    ASSERT_TRUE(ParseRecord(R"({"event_id":7})", missing, "e"));
    EXPECT_TRUE(missing.countries.empty()) << "a missing key leaves the empty value";
    EXPECT_EQ(missing.name, "");
}

TEST(ConfigRecordsTest, RecordsSurviveARoundTrip) {
    EventMode events;
    EventModel e;
    e.event_id = 101;
    e.name = "Beach Bash";
    e.countries = {"ALL", "VN"};
    e.start_date = 1700000000;
    e.rewards = {{1, 1, 1000, 20}, {2, 10, 300, 0}};
    events.current = {e};
    EXPECT_EQ(ReadBack(events), events);

    DailyMissionData missions;
    // Three levels are filled here, a mission inside a day inside the record, because nested lists
    // have to survive as well as top-level values.
    missions.listMissionByDay = {{1, 10, "HARD", {{100, "SOFT", 3, "Win 3", "WIN"}}}};
    missions.typeOfMissions = {"WIN"};
    EXPECT_EQ(ReadBack(missions), missions);

    SaleOff sale{1, 2, 0.5f, 30, 3, "t", "f", "r"};
    EXPECT_EQ(ReadBack(sale), sale);

    ModelData models;
    models.models = {{2, "two", "body", "thumb", {{10, "hair", 375.5f, 200}}, 1}};
    EXPECT_EQ(ReadBack(models), models);

    RoadMapPrizeData road;
    road.roadMapPrizes = {{5, "a", "b", "c", "d", "REWARD_CASH", "REWARD_GEM", {{"CASH", 200}}, {{"GEM", 3}}}};
    EXPECT_EQ(ReadBack(road), road);

    PackageDetail pack;
    pack.free_data = {{"CASH", 500}, {"GEM", 5}};
    EXPECT_EQ(ReadBack(pack), pack);
}

}  // namespace
}  // namespace vestara
