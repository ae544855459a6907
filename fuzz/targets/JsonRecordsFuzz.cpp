// The JSON reader and the record mapping: any text parses (or reads as absent) within the
// limits; read as each record type and written back, a record reads again to the same text.
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzTargets.h"
#include "game/config/ContentRecords.h"
#include "game/config/DailyRecords.h"
#include "game/config/EventRecords.h"
#include "game/config/RoadMapRecords.h"
#include "game/config/ShopRecords.h"
#include "game/content/ApiRecords.h"
#include "game/content/ItemRecords.h"
#include "game/content/TaskRecords.h"
#include "game/content/TopicRecords.h"
#include "io/JsonRecord.h"

namespace vestara::fuzz {

namespace {

constexpr const char* kName = "json_records";

template <class T>
void RoundTrip(const nlohmann::json& doc, const char* type) {
    T record{};
    if (!ReadRecord(doc, record)) return;
    std::string written = DumpRecord(record);
    if (written.size() > JsonLimits{}.maxBytes) return;  // empty list elements can outgrow the input
    T again{};
    Check(ParseRecord(written, again, "round trip"), kName, std::string(type) + " written does not read back");
    Check(DumpRecord(again) == written, kName, std::string(type) + " changed in a round trip: " + written);
}

// Every record the game reads from content, the server or remote values; a new record is one X(...).
#define VESTARA_RECORDS(X)                                                                                    \
    X(DataVersion) X(ChangeLog) X(DefaultItem) X(Model) X(ModelData) X(LevelTask) X(GroupLevelTask)          \
    X(LevelTopic) X(GroupLevelTopic) X(GroupTypeLevel) X(GroupTypeLevelData) X(SortItemData) X(VersionControl) \
    X(Mission) X(MissionByDay) X(DailyMissionData) X(DailySpinRewardData) X(DailySpinData) X(RewardDailyLogin) \
    X(DailyLogin) X(GiftBox) X(RewardDailyVip) X(SaleOff) X(Moregame) X(MoregameData) X(RewardsEventModel)    \
    X(EventModel) X(EventMode) X(SubReward) X(RoadMapPrize) X(RoadMapPrizeData) X(ShopData) X(PackageDetail) \
    X(EventUserModel) X(DataReponse) X(ResponseAPI) X(ItemPoint) X(Item) X(ItemType) X(ItemData) X(Locale)    \
    X(LanguageString) X(Filter) X(Topic) X(TopicData) X(TaskGame) X(Types) X(Info) X(TaskData)

#define VESTARA_ONE_RECORD(T) RoundTrip<T>(doc, #T);

}  // namespace

void JsonRecords(std::string_view input) {
    nlohmann::json doc;
    if (!ParseJson(input, doc, kName)) {
        Check(doc.is_null(), kName, "a refused document is not left null");
        return;
    }
    // What the reader accepted is written and read again to the same value.
    std::string dumped = DumpJson(doc);
    nlohmann::json again;
    if (dumped.size() <= JsonLimits{}.maxBytes)
        Check(ParseJson(dumped, again, kName) && again == doc, kName, "a document changed in a round trip");
    // A bare array becomes the one list of its wrapper object, as the catalogues given as rows are read.
    if (doc.is_array()) {
        nlohmann::json wrapped;
        Check(ParseJson(WrapArray(input, "rows"), wrapped, kName) && wrapped.is_object() && wrapped["rows"] == doc,
              kName, "a wrapped array is not the array");
    }
    VESTARA_RECORDS(VESTARA_ONE_RECORD)
}

}  // namespace vestara::fuzz
