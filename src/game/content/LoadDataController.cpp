/*
 * Finds game content in the shipped pack, the cache folder or a server and hands it over through
 * callbacks. Start runs a chain: the topic list, then the task list, then AfterTasks, which prunes
 * tasks, rebuilds the category index and emits dataLoaded; LoadNewerLists repeats that chain
 * later. The two lists are chosen by version, while texts and sprites take the first source in a
 * fixed order that yields something usable. Server requests go through Fetch, and accepted answers
 * are normally cached for the next request. Local sources answer inside the call, so any state a
 * callback reads must be set before the request is made.
 */
#include "game/content/LoadDataController.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "engine/core/Log.h"
#include "game/config/FirebaseController.h"
#include "game/content/ContentPaths.h"
#include "game/shell/GameManager.h"
#include "engine/Scenes.h"
#include "io/Assets.h"
#include "io/Http.h"
#include "io/ImageCodec.h"
#include "io/JsonRecord.h"

namespace vestara {

namespace {

constexpr const char* kTag = "content";

bool IsJsonName(std::string_view name) { return name.ends_with(".json"); }

// A text file counts only when it has text and, for JSON files, when that text parses: a cached
// or served file that does not parse is treated as absent.
bool UsableText(std::string_view name, std::string_view text, std::string_view source) {
    if (text.empty()) return false;
    if (!IsJsonName(name)) return true;
    // The parsed document is thrown away: this is only a test, and the caller still receives the
    // text and parses it again itself.
    nlohmann::json doc;
    return ParseJson(text, doc, source);
}

// A list the game can use: a topic list with topics; a task list with tasks and categories.
bool UsableList(const TopicData& d) { return !d.topics.empty(); }
// GetVersionedList holds cached and served copies to this test. The shipped copy only has to
// parse, as it is the last local fallback.
bool UsableList(const TaskData& d) { return !d.tasks.empty() && !d.types.empty(); }

// PNG or JPEG by their signatures; anything else from a server is not cached as a picture.
bool LooksLikePicture(std::string_view bytes) {
    // The hex escape ends after 89 because P is not a hex digit, so the signature is four bytes
    // long.
    static constexpr std::string_view kPng = "\x89PNG";
    static constexpr std::string_view kJpeg = "\xFF\xD8\xFF";
    return bytes.starts_with(kPng) || bytes.starts_with(kJpeg);
}

// Looked up at each use and null while there is no remote configuration, so callers test it before
// reading the change log or the server addresses.
const FirebaseController* Remote() { return FirebaseController::instance; }

}  // namespace

LoadDataController* LoadDataController::Create(Runtime& runtime) {
    if (instance) return instance;
    Node* node = runtime.CreateNode("LoadDataController");
    runtime.KeepAlive(node);
    node->Add<LoadDataController>();
    // Answers with the claimed instance rather than the result of Add, so the first call and later
    // ones return the same loader.
    return instance;
}

// The one name of a topic's catalogue: it is the cache file name, the change-log key, the server
// file name and, without its extension, the pack entry.
std::string LoadDataController::TopicFile(int32_t topicID) { return "topic_" + std::to_string(topicID) + ".json"; }

void LoadDataController::Created() {
    // Fetches started here must finish whatever the node's state.
    keepRoutinesWhenHidden = true;
    if (!ClaimInstance(this)) {
        Log::Warn(kTag, "a second LoadDataController was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
    }
}

const std::vector<Types>& LoadDataController::CurrentTypes() {
    // A static empty list keeps the returned reference valid when there is no loader. With a
    // loader the reference is to the live list, which a reload replaces, so do not hold on to
    // elements across loads.
    static const std::vector<Types> kNone;
    return instance ? instance->taskData.types : kNone;
}

bool LoadDataController::IsEventMatch() { return instance && instance->gameMode == GameMode::Event; }

std::string LoadDataController::CurrentTopicName() { return instance ? instance->topic.name : std::string(); }

void LoadDataController::Start() {
    // A duplicate that lost the claim in Created must neither subscribe nor load, even if its
    // Start still runs.
    if (instance != this) return;
    // The published change log arrives after the start-up load began: newer lists are fetched then.
    if (FirebaseController* remote = FirebaseController::instance)
        valuesApplied_ = remote->valuesApplied.Connect([this] { LoadNewerLists(); });
    // Comes after the subscription, so values applied while the load is waiting for a server are
    // noticed and set reloadAfterStartUp_.
    StartUpLoad();
}

// Newer means strictly greater: with version 5 loaded, an entry of 6 gives true and an entry of 5
// gives false. Without remote configuration or an entry the answer is false, so no reload is
// started.
bool LoadDataController::ChangeLogNewer(const std::string& dataFile, int32_t loaded) const {
    const FirebaseController* remote = Remote();
    if (!remote) return false;
    auto it = remote->changeLogData.find(dataFile);
    return it != remote->changeLogData.end() && it->second.version > loaded;
}

// Passes three gates before loading: the start-up load must be over, no match may be in progress,
// and no other reload may be running while the change log names something newer. The first two
// postpone the pass; the last ends it.
void LoadDataController::LoadNewerLists() {
    if (!isDataLoaded) {
        // The start-up load reads the change log as it goes; one more pass after it ends.
        reloadAfterStartUp_ = true;
        return;
    }
    if (GameManager::instance && GameManager::instance->stateGame == StateGame::PlayGame) {
        // A match in progress keeps its lists: the load waits for the next scene.
        if (!waitingForScene_) {
            // Makes the wait single: further calls during the match add no second connection, and
            // the handler acts on one scene change only.
            waitingForScene_ = true;
            sceneChanged_ = GetRuntime().GetScenes().changed.Connect([this](const std::string&) {
                if (!waitingForScene_) return;
                waitingForScene_ = false;
                // Starts over through Invoke instead of loading inside the scene signal. All the
                // gates are tested again, so a new scene that is also a match simply waits once
                // more.
                Invoke(0.f, [this] { LoadNewerLists(); });
            });
        }
        return;
    }
    if (reloading_ || (!ChangeLogNewer(kTopicsFile, loadedTopics_.version) && !ChangeLogNewer(kTasksFile, taskData.version)))
        return;
    // Stays set across both fetches, which may take several frames, so that a second pass cannot
    // write to the same lists meanwhile.
    reloading_ = true;
    Log::Info(kTag, "the published change log names newer lists; loading them");
    // The result flag is ignored here and in the start-up chain: after a failed fetch the list
    // still holds the local copy, and the chain has to go on to AfterTasks either way.
    GetListTopicsData(kTopicsFile, [this](bool) {
        topicData.clear();
        for (const Topic& t : loadedTopics_.topics) topicData[t.id] = t;
        GetTasksData(kTasksFile, [this](bool) {
            // Cleared before AfterTasks, because that emits dataLoaded and a listener may lead
            // back to LoadNewerLists.
            reloading_ = false;
            AfterTasks();
        });
    });
}

// ---- Start-up load -----------------------------------------------------------------------------

void LoadDataController::StartUpLoad() {
    // A second start-up chain would write to the same lists as the first, so later calls do
    // nothing.
    if (startUpBegun_) return;
    startUpBegun_ = true;
    GetListTopicsData(kTopicsFile, [this](bool) { AfterTopics(); });
}

void LoadDataController::AfterTopics() {
    // Emptied first, so that topics missing from the new list do not linger from the previous one.
    topicData.clear();
    for (const Topic& t : loadedTopics_.topics) topicData[t.id] = t;  // later duplicates replace earlier ones
    GetTasksData(kTasksFile, [this](bool) { AfterTasks(); });
}

void LoadDataController::AfterTasks() {
    // Tasks of normal matches need their topic's catalogue in the pack; a topic without one takes
    // all its tasks (of any category) with it.
    std::set<int32_t> topics;
    // Topic ids are gathered before anything is erased, and the set has each catalogue looked up
    // once. Example: topic 7 is not shipped and has one task of category 1 and one of category 3,
    // so both are removed. With only the category 3 task, topic 7 is never looked up and the task
    // stays.
    for (const TaskGame& t : taskData.tasks)
        if (t.category_id == 1) topics.insert(t.require_topic);
    for (int32_t id : topics) {
        // Only the presence of text is tested here; the catalogue is not parsed.
        auto text = ShippedText(TopicFile(id));
        if (text && !text->empty()) continue;
        size_t before = taskData.tasks.size();
        std::erase_if(taskData.tasks, [id](const TaskGame& t) { return t.require_topic == id; });
        Log::Warn(kTag, TopicFile(id), " is not shipped: removed ", before - taskData.tasks.size(), " tasks of topic ", id);
    }
    typeData.clear();
    for (const Types& t : taskData.types) typeData[t.id] = t;
    // Set before the deferred pass and before the signal: LoadNewerLists would otherwise postpone
    // itself again, and listeners would find the flag still false.
    isDataLoaded = true;
    if (reloadAfterStartUp_) {
        reloadAfterStartUp_ = false;
        Invoke(0.f, [this] { LoadNewerLists(); });
    }
    Log::Info(kTag, "content loaded: ", topicData.size(), " topics, ", taskData.tasks.size(), " tasks, ",
              taskData.types.size(), " categories");
    // Emitted last, when the lists, both indexes and the flag agree. It fires after each reload as
    // well as after start-up, so listeners must cope with hearing it more than once.
    dataLoaded.Emit();
}

// ---- Versioned lists ---------------------------------------------------------------------------

template <class List>
void LoadDataController::GetVersionedList(const std::string& dataFile, List& out, std::function<void(bool)> done) {
    // Both local copies are read first and the better one goes into out before any server is
    // asked, so out holds the local choice whether or not a fetch follows or succeeds.
    List cached, shipped;
    if (auto text = CachedFile(dataFile)) {
        if (text->empty() || !ParseRecord(*text, cached, "cached " + dataFile) || !UsableList(cached)) {
            // A bad cached copy would stand for ever against the shipped one: it goes.
            Log::Warn(kTag, "the cached ", dataFile, " is not a usable list; removed, the shipped copy is used");
            // A failed parse may have left some fields filled, a version among them; resetting
            // keeps those from winning the comparison below.
            cached = List{};
            if (Files* files = GetRuntime().files) files->Remove(kCacheRoot, dataFile);
        }
    }
    if (auto text = ShippedText(dataFile); text && !text->empty()) {
        if (!ParseRecord(*text, shipped, "shipped " + dataFile)) shipped = List{};
    }
    // A tie keeps the shipped copy.
    out = cached.version > shipped.version ? std::move(cached) : std::move(shipped);

    // Example: cached 7 and shipped 5 leave out at 7. A change-log entry of 7 ends the search with
    // done(true), and an entry of 9 starts a fetch.
    const DataVersion* newest = nullptr;
    if (const FirebaseController* remote = Remote()) {
        // The change log is searched by bare file name, so any folder part is dropped first.
        auto it = remote->changeLogData.find(ContentPaths::LastComponent(dataFile));
        if (it != remote->changeLogData.end()) newest = &it->second;
    }
    if (!newest) {
        // No entry: nothing says the server has a newer copy, so the local one stands.
        Log::Debug(kTag, "no change-log entry for ", dataFile, "; using the local version ", out.version);
        if (done) done(true);
        return;
    }
    if (out.version >= newest->version) {
        if (done) done(true);
        return;
    }
    int32_t wanted = newest->version, local = out.version;
    Log::Info(kTag, dataFile, ": local version ", local, ", change log ", wanted, "; fetching the server copy");
    // The callback keeps a reference to out and may run frames later, so out must live as long as
    // the loader. Both callers pass a member.
    FetchServerText(dataFile, [this, &out, dataFile, local, done = std::move(done)](std::optional<std::string> body) {
        List served;
        if (body && !body->empty() && ParseRecord(*body, served, "served " + dataFile) && UsableList(served)) {
            // The text is cached exactly as served, not written out again from the record, and
            // competes with the shipped copy in the next run.
            WriteCache(dataFile, *body);
            out = std::move(served);
            if (done) done(true);
            return;
        }
        // The failed answer itself was logged with its endpoint.
        Log::Info(kTag, dataFile, ": the server copy could not be had; keeping the local version ", local);
        if (done) done(false);
    });
}

void LoadDataController::GetListTopicsData(const std::string& dataFile, std::function<void(bool)> done) {
    // The copy for remote configuration is made before done runs, so the caller already finds both
    // in step. It is also made when the fetch failed, since the local list was kept.
    GetVersionedList(dataFile, loadedTopics_, [this, done = std::move(done)](bool ok) {
        // The loaded list itself is held by remote configuration, where topic choice reads it.
        if (FirebaseController* remote = FirebaseController::instance) remote->topicData = loadedTopics_;
        if (done) done(ok);
    });
}

void LoadDataController::GetTasksData(const std::string& dataFile, std::function<void(bool)> done) {
    // Fills taskData only. Pruning tasks without a shipped catalogue and rebuilding typeData are
    // left to AfterTasks, so a caller using this alone gets the raw list.
    GetVersionedList(dataFile, taskData, std::move(done));
}

// ---- Text and bytes ----------------------------------------------------------------------------

void LoadDataController::GetText(const std::string& dataFile, std::function<void(const std::string&)> done) {
    if (!done) done = [](const std::string&) {};
    if (!ContentPaths::IsSafe(dataFile, "GetText")) {
        done(std::string());
        return;
    }
    // No versions are compared here: a usable cached copy wins over the shipped one, whatever
    // either contains.
    if (auto cached = CachedFile(dataFile)) {
        if (UsableText(dataFile, *cached, "cached " + dataFile)) {
            done(*cached);
            return;
        }
        // An empty or damaged cached copy counts as absent.
        Log::Warn(kTag, "the cached ", dataFile, " is empty or does not parse; reading it from elsewhere");
    }
    // Shipped text is taken as it is; the parse test applies to cached and served copies.
    if (auto shipped = ShippedText(dataFile); shipped && !shipped->empty()) {
        done(*shipped);
        return;
    }
    FetchServerText(dataFile, [this, dataFile, done = std::move(done)](std::optional<std::string> body) {
        if (!body || !UsableText(dataFile, *body, "served " + dataFile)) {
            done(std::string());
            return;
        }
        // Cached before the caller is answered, so a read of the same file from within done finds
        // it.
        WriteCache(dataFile, *body);
        done(*body);
    });
}

void LoadDataController::LoadItemDataOnServer(int32_t topicID, std::function<void(bool)> done,
                                              std::function<void(const std::string&)> onText, bool cache) {
    std::string file = TopicFile(topicID);
    FetchServerText(file, [this, file, cache, done = std::move(done), onText = std::move(onText)](std::optional<std::string> body) {
        // Without a body only done(false) is called. An unusable body gives onText an empty string
        // and then done(false), so onText may not be called at all and done is the callback that
        // marks the end.
        if (!body) {
            if (done) done(false);
            return;
        }
        ItemData data;
        bool usable = !body->empty() && ParseRecord(*body, data, "served " + file) && UsableCatalogue(data);
        if (!usable) Log::Warn(kTag, "the served ", file, " is not a catalogue with items; not kept");
        // With cache false the caller keeps the text and can store it through SaveTopicFile once
        // the pictures are in, so the cache does not name a catalogue whose pictures are still
        // missing.
        if (usable && cache) WriteCache(file, *body);
        if (onText) onText(usable ? *body : std::string());
        if (done) done(usable);
    });
}

bool LoadDataController::UsableCatalogue(const ItemData& data) {
    // One filled category is enough: categories with 0 and 3 items pass, while a list with no
    // categories, or only empty ones, fails.
    return std::any_of(data.types.begin(), data.types.end(), [](const ItemType& t) { return !t.items.empty(); });
}

void LoadDataController::SaveTopicFile(int32_t topicID, const std::string& text) {
    // LoadItemDataOnServer passes an empty text for an unusable catalogue; ignoring it here keeps
    // such a text from overwriting a cached copy.
    if (!text.empty()) WriteCache(TopicFile(topicID), text);
}

bool LoadDataController::PicturesPresent(const ItemData& data) const {
    for (const ItemType& type : data.types) {
        for (const Item& item : type.items) {
            // Items with any nonzero in_local are skipped, so a catalogue made up only of those,
            // or of nothing, counts as complete.
            if (item.in_local != 0) continue;
            // One of the two pictures in the cache is enough for an item to count as present, and
            // thumb_top is not looked at.
            const bool present = (!item.image.empty() && HasCached(item.image)) ||
                                 (!item.thumb_bottom.empty() && HasCached(item.thumb_bottom));
            if (!present) return false;
        }
    }
    return true;
}

// Pictures are tested before versions, so an outdated catalogue that also lacks pictures gives 2,
// not 1. Everything here is local, and checkDone runs before the method returns.
void LoadDataController::CheckAvailableUpdate(int32_t topicID, std::function<void(int)> checkDone) {
    if (!checkDone) return;
    std::string file = TopicFile(topicID);
    auto cached = CachedFile(file);
    ItemData data;
    if (!cached || cached->empty() || !ParseRecord(*cached, data, "cached " + file) || !UsableCatalogue(data)) {
        if (cached && !cached->empty()) {
            Log::Warn(kTag, "the cached ", file, " is not a catalogue with items; removed");
            if (Files* files = GetRuntime().files) files->Remove(kCacheRoot, file);
        }
        checkDone(2);
        return;
    }
    // A catalogue cached before its pictures (an older run killed mid-download) is not present.
    if (!PicturesPresent(data)) {
        checkDone(2);
        return;
    }
    // Example: cached version 3 against an entry of 4 gives 1; against an entry of 3, or with no
    // entry, it gives 0.
    const FirebaseController* remote = Remote();
    const DataVersion* newest = nullptr;
    if (remote) {
        auto it = remote->changeLogData.find(file);
        if (it != remote->changeLogData.end()) newest = &it->second;
    }
    // Without an entry to compare with, what is cached is taken as current.
    checkDone(newest && data.version < newest->version ? 1 : 0);
}

void LoadDataController::GetAPIResource(const std::string& url, std::function<void(const std::string&)> done,
                                        std::function<void()> failed) {
    // The URL serves as its own endpoint, so repeated failures are counted for this address alone.
    Fetch(url, url, [done = std::move(done), failed = std::move(failed)](std::optional<std::string> body) {
        if (body) {
            if (done) done(*body);
            return;
        }
        Log::Error(kTag, "Errrrrrorrrr");
        if (failed) failed();
    });
}

void LoadDataController::LoadByteOnServer(const std::string& dataFile,
                                          std::function<void(std::optional<std::string>)> done) {
    if (!done) done = [](std::optional<std::string>) {};
    // Goes straight to the server without looking in the cache. The signature test comes first, so
    // an error page sent with a success status is not stored under a picture's name.
    FetchServerBytes(dataFile, [this, dataFile, done = std::move(done)](std::optional<std::string> bytes) {
        if (!bytes || !LooksLikePicture(*bytes)) {
            if (bytes) Log::Warn(kTag, "the server's ", dataFile, " is not a picture; ignored");
            done(std::nullopt);
            return;
        }
        // Must come before the next line, which moves the bytes away.
        WritePictureCache(dataFile, *bytes);
        done(std::move(bytes));
    });
}

// ---- Pictures ----------------------------------------------------------------------------------

SpritePtr LoadDataController::MakeSprite(std::string_view bytes, const std::string& source) {
    auto image = ImageCodec::Decode(bytes);
    if (!image) {
        Log::Warn(kTag, source, " is not a picture that can be read");
        return nullptr;
    }
    // Unnamed: whoever replaces it on a slot or thumbnail releases it. The file's bytes bring the
    // colour back after it was dropped for the GPU's copy.
    SpritePtr sprite = Sprite::FromImage(std::move(*image));
    // The closure owns a copy of the encoded file because the view passed in may be gone when it
    // runs. That copy stays in memory as long as the closure does. If decoding fails then, the
    // given image is left untouched.
    sprite->GetPicture()->redecode = [bytes = std::string(bytes)](Image& again) {
        if (auto decoded = ImageCodec::Decode(bytes)) again = std::move(*decoded);
    };
    return sprite;
}

void LoadDataController::LoadSprite(const std::string& dataFile, int32_t inLocal, std::function<void(SpritePtr)> done,
                                    float pixelsPerUnit) {
    if (!done) done = [](SpritePtr) {};
    // An empty name still answers, so that a caller waiting for it is not left open.
    if (dataFile.empty() || !ContentPaths::IsSafe(dataFile, "LoadSprite")) {
        done(nullptr);
        return;
    }
    // The request still goes ahead at the fixed scale; the warning appears once per run, not once
    // per sprite.
    if (pixelsPerUnit != kPixelsPerUnit) {
        static bool warned = false;
        if (!warned) Log::Warn(kTag, "sprites are made at 100 pixels per unit; ", pixelsPerUnit, " was asked for");
        warned = true;
    }
    // Only the value 1 tries the pack. When the pack has nothing, the search falls through to the
    // cache and then the server.
    if (inLocal == 1) {
        if (auto bytes = ShippedBytes(dataFile)) {
            // The pack's own pictures are decoded when first drawn or tested: a match loads both
            // models, their default items and the lists' thumbnails, most of them never shown.
            if (SpritePtr sprite = SpriteLibrary::Deferred(std::move(*bytes), "shipped " + dataFile)) {
                done(std::move(sprite));
                return;
            }
        }
    }
    if (auto bytes = CachedFile(dataFile)) {
        if (SpritePtr sprite = MakeSprite(*bytes, "cached " + dataFile)) {
            done(std::move(sprite));
            return;
        }
        // A damaged cached copy counts as absent; the server copy replaces it.
    }
    FetchServerBytes(dataFile, [this, dataFile, done = std::move(done)](std::optional<std::string> bytes) {
        SpritePtr sprite = bytes ? MakeSprite(*bytes, "served " + dataFile) : nullptr;
        // Only bytes that really decoded are cached. A name the picture cache refuses still yields
        // its sprite; it is just not stored.
        if (sprite) WritePictureCache(dataFile, *bytes);
        done(std::move(sprite));
    });
}

void LoadDataController::LoadItem(const Item& item, std::function<void(SpritePtr, SpritePtr)> done) {
    struct Pending {
        SpritePtr image, top;
        bool imageIn = false, topIn = false, wantTop = false, answered = false;
        std::function<void(SpritePtr, SpritePtr)> done;
    };
    // Shared by both callbacks, since the two pictures may arrive in different frames, long after
    // this call has returned.
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    // Decided before the first request because a local picture answers at once. With both pictures
    // cached, the image arrives first, sees that the top is wanted but not in, and waits; the top
    // then triggers the single answer. Set later, the caller would be answered with the image
    // alone.
    pending->wantTop = !item.thumb_top.empty() && item.thumb_top != Item::kHeadNoMaskMarker;
    // Answers once both requested pictures have arrived (a missing one arrives as null).
    auto answer = [pending] {
        if (pending->answered || !pending->imageIn || (pending->wantTop && !pending->topIn)) return;
        pending->answered = true;
        if (pending->done) pending->done(pending->image, pending->top);
    };
    LoadSprite(item.image, item.in_local, [pending, answer](SpritePtr s) {
        pending->image = std::move(s);
        pending->imageIn = true;
        answer();
    });
    if (pending->wantTop) {
        LoadSprite(item.thumb_top, item.in_local, [pending, answer](SpritePtr s) {
            pending->top = std::move(s);
            pending->topIn = true;
            answer();
        });
    }
}

SpritePtr LoadDataController::LoadMask(const Sprite& sprite) {
    // The work is done on a separate image, so the source sprite keeps its colours.
    Image out = sprite.Pixels();
    if (!out.Valid()) return nullptr;
    // Four bytes a pixel, alpha last. An alpha byte of 1 is about 0.0039 and becomes 255, so soft
    // edges turn fully solid; 0 stays as it is.
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        // alpha > 0.002: any alpha byte from 1 up.
        if (out.rgba[i + 3] / 255.0f > 0.002f) {
            out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 0;
            out.rgba[i + 3] = 255;
        }
    }
    SpritePtr mask = Sprite::FromImage(std::move(out));
    // Only its shape matters: one byte a pixel is kept once it is uploaded.
    mask->GetPicture()->silhouette = true;
    return mask;
}

// ---- Sources -----------------------------------------------------------------------------------

std::optional<std::string> LoadDataController::ShippedText(const std::string& dataFile) const {
    const Assets* assets = GetRuntime().assets;
    if (!assets) return std::nullopt;
    // The pack is searched without the final extension: topics.json is looked up as topics.
    return assets->ReadText(ContentPaths::WithoutExtension(dataFile));
}

std::optional<std::string> LoadDataController::ShippedBytes(const std::string& dataFile) const {
    const Assets* assets = GetRuntime().assets;
    if (!assets) return std::nullopt;
    return assets->ReadBytes(ContentPaths::WithoutPictureExtension(dataFile));
}

std::optional<std::string> LoadDataController::CachedFile(const std::string& dataFile) const {
    Files* files = GetRuntime().files;
    if (!files || !ContentPaths::IsSafe(dataFile, "cache read")) return std::nullopt;
    if (!files->Exists(kCacheRoot, dataFile)) return std::nullopt;
    return files->ReadBytes(kCacheRoot, dataFile);
}

bool LoadDataController::HasCached(const std::string& dataFile) const {
    Files* files = GetRuntime().files;
    // Tests existence only, as PicturesPresent may ask for a whole catalogue. Whether the file
    // decodes is found out when LoadSprite reads it.
    return files && Files::IsSafeRelativePath(dataFile) && files->Exists(kCacheRoot, dataFile);
}

void LoadDataController::WritePictureCache(const std::string& dataFile, const std::string& bytes) {
    // Pictures and texts share the cache folder: a picture never takes a text file's name.
    if (IsJsonName(dataFile)) {
        Log::Warn(kTag, "a picture named ", dataFile, " is not cached: that name belongs to a text file");
        return;
    }
    WriteCache(dataFile, bytes);
}

void LoadDataController::WriteCache(const std::string& dataFile, const std::string& bytes) {
    Files* files = GetRuntime().files;
    // Callers already hold the data, so a failed write costs only a new download later and is
    // logged, not reported back.
    if (!files || !ContentPaths::IsSafe(dataFile, "cache write")) return;
    // Written through a temporary file and renamed, so a half-written copy never appears.
    if (!files->WriteAtomic(kCacheRoot, dataFile, bytes)) Log::Warn(kTag, "could not cache ", dataFile);
}

void LoadDataController::Fetch(const std::string& url, const std::string& endpoint,
                               std::function<void(std::optional<std::string>)> done) {
    Http* http = GetRuntime().http;
    // This answer comes before Fetch returns, so callers must be ready for an immediate reply even
    // from the server methods.
    if (!http) {
        Log::Warn(kTag, "no HTTP client in this run; ", url, " not fetched");
        done(std::nullopt);
        return;
    }
    http->Get(url, Token(), [url, endpoint, http, done = std::move(done)](const HttpResponse& r) {
        if (r.Succeeded()) {
            done(r.body);
            return;
        }
        // The level depends on how the endpoint has been doing, so an unreachable server does not
        // flood the log. The text shows the status when an answer came and the transport error
        // when none did.
        Log::At(http->FailureLevel(endpoint), kTag, "GET ", url, " failed: ",
                r.ok ? "status " + std::to_string(r.status) : r.error);
        done(std::nullopt);
    });
}

void LoadDataController::FetchServerText(const std::string& dataFile,
                                         std::function<void(std::optional<std::string>)> done) {
    const FirebaseController* remote = Remote();
    if (!remote || remote->serverApiUrl.empty() || !ContentPaths::IsSafe(dataFile, "server text")) {
        if (!remote || remote->serverApiUrl.empty()) Log::Warn(kTag, "no content server; ", dataFile, " not fetched");
        done(std::nullopt);
        return;
    }
    // The folder, not the file, is the endpoint: failures of topic_3.json and topic_4.json count
    // against the same one.
    Fetch(ContentPaths::JoinUrl(remote->serverApiUrl, "export/" + dataFile),
          ContentPaths::JoinUrl(remote->serverApiUrl, "export/"), std::move(done));
}

void LoadDataController::FetchServerBytes(const std::string& dataFile,
                                          std::function<void(std::optional<std::string>)> done) {
    const FirebaseController* remote = Remote();
    if (!remote || remote->serverResourceUrl.empty() || !ContentPaths::IsSafe(dataFile, "server picture")) {
        if (!remote || remote->serverResourceUrl.empty()) Log::Warn(kTag, "no picture host; ", dataFile, " not fetched");
        done(std::nullopt);
        return;
    }
    // The server's name lacks the final .bytes: uploads/item/black.png.bytes is requested as
    // uploads/item/black.png, while callers cache it under the full name.
    Fetch(ContentPaths::JoinUrl(remote->serverResourceUrl, ContentPaths::WithoutPictureExtension(dataFile)),
          remote->serverResourceUrl, std::move(done));
}

}  // namespace vestara
