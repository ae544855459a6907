// The single content loader, kept for the whole run. At start it loads the topic list and the task
// list, choosing for each the newest of the shipped copy, the cached copy and the content server
// (guided by the change log of remote configuration), and drops tasks whose topic catalogue is not
// shipped. It serves text files, picture bytes, sprites, item pictures and mask silhouettes to the
// rest of the game, and caches everything it fetches. It also holds the match set-up: the task,
// topic and priced item catalogue of the next match (LoadDataControllerSetup.cpp).
//
// Sources of a content file F: shipped (the pack, looked up by F without its final extension),
// cached (F under the private cache folder), server text (serverApiUrl + "export/" + F) and server
// picture bytes (serverResourceUrl + F without ".bytes"). F comes from content, the change log and
// servers, so it is checked before it touches the disk or a URL.
//
// Callbacks: answers from local sources arrive at once, answers from the server arrive from the
// HTTP poll of a later frame. Every operation answers its caller exactly once (failures included);
// callers that may go away first bind their callback to their own lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/core/Signal.h"
#include "game/config/EventRecords.h"
#include "game/content/ItemRecords.h"
#include "game/content/TaskRecords.h"
#include "game/content/TopicRecords.h"
#include "io/Files.h"

namespace vestara {

class Runtime;

enum class GameMode : int32_t { Normal = 0, Event = 1 };

class LoadDataController : public Behaviour, public Singleton<LoadDataController> {
public:
    static constexpr const char* kTopicsFile = "topics.json";
    static constexpr const char* kTasksFile = "tasks.json";
    static constexpr const char* kLastTopicKey = "LAST_TOPIC";
    static constexpr int32_t kFirstGameTopic = 2;
    static constexpr float kPixelsPerUnit = 100;
    // Where fetched files are kept.
    static constexpr FileRoot kCacheRoot = FileRoot::Cache;

    // The kept-alive loader: made on a node of its own when there is none yet.
    static LoadDataController* Create(Runtime& runtime);
    // "topic_" + id + ".json"
    static std::string TopicFile(int32_t topicID);
    // The loaded task file's category list (empty when there is no loader yet).
    static const std::vector<Types>& CurrentTypes();
    // The match being set up or played is an event match; its topic's name ("" without a loader).
    static bool IsEventMatch();
    static std::string CurrentTopicName();

    // ---- Loaded content.
    TaskData taskData;                     // tasks, categories, styles
    std::map<int32_t, Topic> topicData;    // topics by id
    std::map<int32_t, Types> typeData;     // categories by type id
    // ---- Match set-up.
    ItemData itemData;                     // the priced catalogue of the topic being played
    TaskGame task;
    Topic topic;
    std::map<int32_t, Filter> topicsFactorTypes;  // score factor per type id; never emptied
    EventModel currentEvent;
    GameMode gameMode = GameMode::Normal;

    // The start-up load has finished (whatever the sources answered).
    bool isDataLoaded = false;
    Signal<> dataLoaded;

    // ---- Loading.
    // Versioned list files: the newest of cached and shipped (a tie keeps the shipped copy),
    // replaced by the server copy when the change log names a newer version. done(false) when
    // that fetch failed and the local copy was kept.
    void GetListTopicsData(const std::string& dataFile, std::function<void(bool)> done);
    void GetTasksData(const std::string& dataFile, std::function<void(bool)> done);
    // The cached copy, else the shipped text, else the server text (cached). Empty on failure.
    void GetText(const std::string& dataFile, std::function<void(const std::string&)> done);
    // The topic catalogue from the server: onText gets the fetched text (cached unless `cache` is
    // false), then done(true) when it is a catalogue with items; done(false) otherwise.
    void LoadItemDataOnServer(int32_t topicID, std::function<void(bool)> done,
                              std::function<void(const std::string&)> onText, bool cache = true);
    // 2: nothing usable cached (or pictures of it missing); 1: the cached catalogue is older than
    // the change log's version; 0: it is not. Without a change-log entry: 2 or 0.
    void CheckAvailableUpdate(int32_t topicID, std::function<void(int)> checkDone);
    // A catalogue the game can play: at least one category with items.
    static bool UsableCatalogue(const ItemData& data);
    // Caches a topic catalogue whose pictures are all in.
    void SaveTopicFile(int32_t topicID, const std::string& text);
    // Every picture of the catalogue that is not shipped is in the cache.
    bool PicturesPresent(const ItemData& data) const;
    // GET of any URL. On failure "Errrrrrorrrr" is logged and failed (when given) is called.
    void GetAPIResource(const std::string& url, std::function<void(const std::string&)> done,
                        std::function<void()> failed = {});
    // Server picture bytes (cached on success); nullopt on failure.
    void LoadByteOnServer(const std::string& dataFile, std::function<void(std::optional<std::string>)> done);
    // A picture as an unnamed sprite (centre pivot): shipped when inLocal is 1 and found, else
    // cached, else from the server (cached). Null when none could be had, or dataFile is empty.
    void LoadSprite(const std::string& dataFile, int32_t inLocal, std::function<void(SpritePtr)> done,
                    float pixelsPerUnit = kPixelsPerUnit);
    // Both pictures of an item: image, and thumb_top unless it is empty or the head marker (the
    // shoe-mask marker is loaded like any picture). thumbTop is null when it was not requested.
    void LoadItem(const Item& item, std::function<void(SpritePtr image, SpritePtr thumbTop)> done);
    // A silhouette: pixels with alpha above 0.002 become opaque black, the rest keep their colour.
    static SpritePtr LoadMask(const Sprite& sprite);
    static SpritePtr LoadMask(const SpritePtr& sprite) { return sprite ? LoadMask(*sprite) : nullptr; }

    // ---- Match set-up (done(true) once the catalogue is in place and priced).
    // Prepares the match for the chosen `task`.
    void SetTopicByTask(std::function<void(bool)> done = {});
    // Chooses a task of the event's topic (category other than 1) and prepares an event match.
    // False, with done(false), when the event has no such task.
    bool StartEventGame(const EventModel& eventData, std::function<void(bool)> done = {});
    // Chooses a random qualifying task (country, not an event task, not the last topic, level
    // range) and prepares the match. False, with done(false), when no task qualifies.
    bool StartNormalGame(std::function<void(bool)> done = {});
    // Chooses a task of the first-match topic in the player's level range.
    bool StartFirstGame(std::function<void(bool)> done = {});
    // Loads the topic catalogue into itemData (shipped in a normal match; cached or fetched in an
    // event match), prices it and adds the combined accessory category.
    void GetTopicData(const std::string& dataFile, std::function<void(bool)> done = {});
    // topic = the task's topic; its factors are added to topicsFactorTypes.
    void GetTopic();
    // Appends the combined accessory category (the items of every sub-category of "Accessory").
    void MergeAccessory();

    // The flash-sale discount is running now (the sale's one status, on the server time).
    bool IsDiscountRunning();
    // The discount was running when the current catalogue was priced: its items carry the sale
    // price, and the lists mark them with the sale badge.
    bool isDiscount = false;

    void Created() override;
    void Start() override;

private:
    template <class List>
    void GetVersionedList(const std::string& dataFile, List& out, std::function<void(bool)> done);
    void StartUpLoad();
    void AfterTopics();
    void AfterTasks();

    // Sources. Each answers nullopt when the source has nothing (or the name is unsafe).
    std::optional<std::string> ShippedText(const std::string& dataFile) const;
    std::optional<std::string> ShippedBytes(const std::string& dataFile) const;
    std::optional<std::string> CachedFile(const std::string& dataFile) const;
    bool HasCached(const std::string& dataFile) const;
    void WriteCache(const std::string& dataFile, const std::string& bytes);
    void WritePictureCache(const std::string& dataFile, const std::string& bytes);
    // Server text / bytes: done(body) on a 2xx answer, done(nullopt) otherwise.
    void FetchServerText(const std::string& dataFile, std::function<void(std::optional<std::string>)> done);
    void FetchServerBytes(const std::string& dataFile, std::function<void(std::optional<std::string>)> done);
    // GET url; a failure is logged once per endpoint (the URLs it lies under, e.g. the content
    // server's export/), then at debug level until it answers.
    void Fetch(const std::string& url, const std::string& endpoint, std::function<void(std::optional<std::string>)> done);
    static SpritePtr MakeSprite(std::string_view bytes, const std::string& source);

    void ApplyCatalogue(ItemData data, uint64_t request, const std::function<void(bool)>& done);
    int32_t Trophies() const;
    int32_t ChooseTask(const std::vector<const TaskGame*>& candidates);

    // Newer lists named by a change log published after the start-up load.
    void LoadNewerLists();
    bool ChangeLogNewer(const std::string& dataFile, int32_t loaded) const;

    TopicData loadedTopics_;
    ScopedConnection valuesApplied_;
    ScopedConnection sceneChanged_;
    bool reloadAfterStartUp_ = false;
    bool reloading_ = false;
    bool waitingForScene_ = false;
    bool startUpBegun_ = false;
    uint64_t catalogueRequest_ = 0;  // only the newest GetTopicData may set the catalogue
};

}  // namespace vestara
