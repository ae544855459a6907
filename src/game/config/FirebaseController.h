// Holds every tunable value of the game. At start the fields take their built-in local defaults;
// during boot InitFirebase() registers the in-app defaults with the remote-configuration service,
// fetches the published values (raced against a 30 s timer) and copies each one into its field,
// parsing the JSON catalogues into records. Other code reads the fields of `instance` directly and
// never talks to the remote-configuration service itself. Kept across scene changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/config/ContentRecords.h"
#include "game/config/DailyRecords.h"
#include "game/config/EventRecords.h"
#include "game/config/ShopRecords.h"
#include "game/content/TopicRecords.h"
#include "services/RemoteConfigService.h"
#include "services/Services.h"

namespace vestara {

class Settings;

class FirebaseController : public Behaviour, public Singleton<FirebaseController> {
public:
    // The fetch is given this long (game time) before the values active from earlier runs are used.
    static constexpr float kFetchTimeoutSeconds = 30.0f;

    // services.remoteConfig and services.analytics may be null (then InitFirebase keeps the
    // local defaults); settings supplies the endpoints and the built-in ad app key.
    FirebaseController(const Services& services, const Settings& settings);

    // ---- Scalar values (local defaults as initial values; GetDefault() sets the endpoints).
    int32_t level_win = 3;
    double value_exceeds = 0.001;
    float multiply_ads_softCurrency = 3;
    double lost_percent_softCurrency = 0.25;
    float item_soft_price_ratio = 1;
    float item_hard_price_ratio = 1;
    int32_t change_free_item_price = 0;
    int32_t init_softCurrency = 1000;
    int32_t init_hardCurrency = 10;
    std::string country = "ALL";
    std::string timeAPIUrl;
    std::string timeAPIUrlBackup;
    std::string serverApiUrl;
    std::string serverResourceUrl;
    float hireTime = 12;
    std::string removedItem;
    int32_t levelShowRatePanel = 3;
    std::string versionControl;
    std::string avatarLevelUnlock{kAvatarLevelUnlock};
    int32_t sleepMode = 0;
    int32_t topicDuplicate = 0;
    int32_t is_adjust_sandbox = 0;
    int32_t is_adjust_event = 0;
    int32_t isShowGiftResult = 1;
    int32_t isSelectXRewardResult = 1;
    int32_t isJackpot = 1;
    int32_t enable_rent_item_by_reward = 1;
    int32_t free_x_rewards = 0;
    int32_t topic_tutorial = 238;

    // ---- JSON catalogues. An absent record (empty or malformed value) means no data.
    std::optional<DailyMissionData> dailyMissionData;
    std::string roadMapJson;  // parsed by the player profile
    std::optional<DailySpinData> dailySpinData;
    std::optional<RewardDailyVip> rewardDailyVip;
    std::optional<GiftBox> giftBox;
    std::optional<SortItemData> sortItemData;
    std::optional<MoregameData> moregameData;
    std::optional<SaleOff> saleOff;
    std::optional<PackageDetail> packageDetail;
    std::optional<DailyLogin> dailyLogin;
    std::map<int32_t, LevelTopic> groupLevelTopic;      // by id
    std::map<int32_t, LevelTask> groupLevelTask;        // by id
    std::map<int32_t, GroupTypeLevel> groupTypeLevelData;  // by id
    std::map<std::string, DataVersion> changeLogData;   // by file name (last path component)
    std::optional<EventMode> eventModeData;             // already filtered by country
    // The model catalogue (local only): sorted by sort_order, and by id.
    ModelData modelData;
    std::map<int32_t, Model> modelsDic;

    // ---- Content loader addition: the loaded topic list (topics.json), filled by
    // LoadDataController's start-up load; topic choice reads it here.
    TopicData topicData;

    // ---- Other state.
    bool isInitialize = false;     // GetValue() has completed
    bool isFirstLoadMenu = false;  // the main menu has been shown once in this run
    std::optional<DependencyStatus> dependencyStatus;

    // ---- Hooks that the pieces arriving later set (each clears its own when it goes away).
    // Closing step 1: true when the server time had failed and its fetch was restarted.
    std::function<bool()> restartServerTimeIfFailed;
    // Closing step 1 otherwise: the event controller's Init(source), source "Firebase".
    Signal<const std::string&> eventControllerInit;
    // Closing step 2: enable the local notifications.
    Signal<> enableNotification;
    // The first time the main menu becomes the active scene in this run (isFirstLoadMenu just
    // set): the first-menu load timing is reported here.
    Signal<> firstMenuLoaded;
    // After GetValue() and its closing steps (isInitialize is true).
    Signal<> valuesApplied;

    // Called once by the boot sequence; returns at once and goes on asynchronously.
    void InitFirebase();
    // Fills the fields with their local defaults from the built-in texts of the content pack.
    void GetDefault();
    // Copies every active (or in-app default) value into its field, then runs the closing steps.
    void GetValue();

    // Hiring an item for a rewarded ad is offered: enable_rent_item_by_reward is 1. Any other
    // value, or no remote values at all, offers no hire. Both buy popups ask here.
    static bool RentItemByRewardOffered();

    // The in-app remote defaults registered with the service (key -> text).
    std::map<std::string, std::string> InAppDefaults() const;

    // The avatar unlock levels, one per avatar, as comma-separated text.
    static constexpr std::string_view kAvatarLevelUnlock =
        "0,0,7,7,10,10,20,20,26,26,37,37,44,44,53,53,63,63,72,72,82,82,90,90,99,99,109,109,121,128,138";

    void Created() override;
    void Start() override;
    void Destroyed() override;

private:
    Routine FetchTimer();
    void OnFetchDone();
    void OnTimeout();
    void RunClosingSteps();
    void OnSceneChanged(const std::string& scene);
    const std::string& BuiltInText(std::string_view key) const;

    // Parsing of one value into its field; each returns false (field untouched, logged) when the
    // text does not parse.
    bool ReadInt(const char* key, int32_t& field);
    bool ReadFloat(const char* key, float& field);
    void ReadNumber(const char* key, double& field);
    void ReadText(const char* key, std::string& field);
    void ApplyGroupLevelTopic(std::string_view text, std::string_view source);
    void ApplyGroupLevelTask(std::string_view text, std::string_view source);
    void ApplyGroupTypeLevel(std::string_view text, std::string_view source);
    void ApplyChangeLog(std::string_view text, std::string_view source, bool refuseDuplicates);
    void ApplyEventMode(std::string_view text, std::string_view source);
    void ApplyModels(std::string_view text, std::string_view source);
    // Keeps the events offered in `country` (or everywhere) in both lists.
    void FilterEventsByCountry();

    Services services_;
    const Settings* settings_ = nullptr;
    std::map<std::string, std::string, std::less<>> builtIn_;  // built-in catalogue texts by key
    bool defaultsLoaded_ = false;
    bool initStarted_ = false;
    bool raceDecided_ = false;   // the first of fetch and timer has won; the other is ignored
    bool valuesRead_ = false;    // GetValue() ran in this launch
    ScopedConnection sceneChanged_;
};

}  // namespace vestara
