/*
 * Drives one topic's download from catalogue to pictures, with each step started by the end of the
 * one before. StartDownloadItem asks for the catalogue, CheckItemNeedDownload turns it into a list
 * of items, and BatchDownloadItem starts a routine for each. The item routines share the counters,
 * and the one that completes the total settles the outcome. The routines run on the owner, whose
 * token guards the loader's callbacks.
 */
#include "game/online/TopicDownloader.h"

#include <memory>

#include "engine/Device.h"
#include "engine/Runtime.h"
#include "engine/core/Log.h"
#include "game/content/LoadDataController.h"
#include "game/online/DownloadItemController.h"
#include "io/Files.h"
#include "io/JsonRecord.h"

namespace vestara {

namespace {

constexpr const char* kTag = "download";

}  // namespace

// The new state is stored before the callbacks run, so a screen that asks for ProgressText inside
// its callback reads the current step. It is also called with an unchanged state, to announce new
// counts.
void TopicDownloader::stateChange(State value) {
    state_ = value;
    // Copies: a watcher may drop its callback while it runs.
    if (auto panel = OnPanelUIChange) panel();
    if (auto icon = OnIconUIChange) icon();
}

std::vector<Item> TopicDownloader::ItemsNeedingDownload(const ItemData& data,
                                                        const std::function<bool(const std::string&)>& exists) {
    std::vector<Item> need;
    for (const ItemType& type : data.types) {
        for (const Item& item : type.items) {
            // A nonzero in_local leaves the item out without looking at its files.
            if (item.in_local != 0) continue;
            // Empty names and the head marker in thumb_top are not files, so they are not looked
            // up. An item whose names are all empty counts as not present and is listed;
            // DownloadOneItem then finds nothing to fetch and counts it as downloaded.
            const bool present = (!item.image.empty() && exists(item.image)) ||
                                 (!item.thumb_bottom.empty() && exists(item.thumb_bottom)) ||
                                 (!item.thumb_top.empty() && item.thumb_top != Item::kHeadNoMaskMarker &&
                                  exists(item.thumb_top));
            if (!present) need.push_back(item);
        }
    }
    return need;
}

bool TopicDownloader::StartDownloadItem() {
    Runtime& runtime = owner_.GetRuntime();
    LoadDataController* loader = LoadDataController::instance;
    if (runtime.GetDevice().reachability != Reachability::Reachable || !loader) {
        Log::Info(kTag, "topic ", topicID, ": no network; nothing fetched");
        return false;
    }
    stateChange(State::FetchingData);
    // The owner holds this downloader, so its token tells the callbacks whether `this` may still
    // be used.
    auto token = owner_.Token();
    loader->LoadItemDataOnServer(
        topicID,
        [this, token](bool loaded) {
            if (token.expired()) return;
            if (!loaded) {
                Log::Warn(kTag, "topic ", topicID, ": its catalogue could not be fetched");
                stateChange(State::Fail);
                return;
            }
            CheckItemNeedDownload();
        },
        [this, token](const std::string& text) {
            // CheckItemNeedDownload parses this text, so it has to be stored before the other
            // callback reports success.
            if (!token.expired()) currentJson = text;
        },
        false);
    return true;
}

void TopicDownloader::CheckItemNeedDownload() {
    // The items of the topic just fetched (not of the catalogue being played).
    ItemData data;
    if (!ParseRecord(currentJson, data, LoadDataController::TopicFile(topicID)) ||
        !LoadDataController::UsableCatalogue(data)) {
        Log::Warn(kTag, "topic ", topicID, ": the fetched catalogue has no items");
        stateChange(State::Fail);
        return;
    }
    Files* files = owner_.GetRuntime().files;
    listItemNeedDownload = ItemsNeedingDownload(data, [files](const std::string& path) {
        return files && Files::IsSafeRelativePath(path) && files->Exists(LoadDataController::kCacheRoot, path);
    });
    // A retry uses the same object, so the counts of the previous attempt are cleared before any
    // item starts.
    currentDownloaded = currentFailed = currentItemInQueue = 0;
    // With no items there would be no routine to reach the total, so the topic is finished here.
    if (listItemNeedDownload.empty()) {
        Finish();
        return;
    }
    stateChange(State::DownloadItem);
    owner_.StartRoutine(BatchDownloadItem());
}

Routine TopicDownloader::BatchDownloadItem() {
    // The loop waits across frames, so it walks its own copy rather than the member list. Once
    // five items are in flight it pauses until the count is down to four or fewer before it starts
    // another.
    const std::vector<Item> items = listItemNeedDownload;
    for (const Item& item : items) {
        owner_.StartRoutine(DownloadOneItem(item));
        while (currentItemInQueue >= DownloadItemController::maximumItemInQueue) co_await NextFrame();
    }
}

// The item is taken by value so that it lives in the routine's own frame through the waits. Its
// files are fetched one after another, and a failed file does not stop the next, but the item is
// counted once: two failed files out of three add one to currentFailed.
Routine TopicDownloader::DownloadOneItem(Item item) {
    ++currentItemInQueue;
    bool failed = false;
    Files* files = owner_.GetRuntime().files;
    std::vector<std::string> wanted = {item.image, item.thumb_bottom};
    if (!item.thumb_top.empty() && item.thumb_top != Item::kHeadNoMaskMarker) wanted.push_back(item.thumb_top);
    for (const std::string& file : wanted) {
        if (file.empty() || (files && Files::IsSafeRelativePath(file) && files->Exists(LoadDataController::kCacheRoot, file)))
            continue;
        LoadDataController* loader = LoadDataController::instance;
        if (!loader) {
            failed = true;
            break;
        }
        // Three states are needed: empty while waiting, false for a failed fetch, true for
        // received bytes. The holder is shared because the answer may arrive after this routine
        // has been stopped.
        auto answer = std::make_shared<std::optional<bool>>();
        loader->LoadByteOnServer(file, [answer](std::optional<std::string> bytes) { *answer = bytes.has_value(); });
        while (!answer->has_value()) co_await NextFrame();
        if (!**answer) {
            Log::Error(kTag, "topic ", topicID, ": ", file, " could not be downloaded");
            failed = true;
        }
    }
    --currentItemInQueue;
    if (failed)
        ++currentFailed;
    else
        ++currentDownloaded;
    // Watchers hear of the new count before the outcome is decided. With 12 items, 11 downloaded
    // and 1 failed, they are first told at 12/12, and then the state turns to Fail.
    stateChange(State::DownloadItem);
    if (currentDownloaded + currentFailed == static_cast<int32_t>(listItemNeedDownload.size())) {
        if (currentFailed > 0) {
            Log::Warn(kTag, "topic ", topicID, ": ", currentFailed, " of ", listItemNeedDownload.size(),
                      " items failed; the download can be tried again");
            stateChange(State::Fail);
        } else {
            Finish();
        }
    }
}

// The order matters: the catalogue is saved before Success is announced, so a screen reacting to
// it can already look for the cached file. Removal comes last because it takes this object out of
// the owner's list.
void TopicDownloader::Finish() {
    // The catalogue is cached only now, so a cached catalogue means its pictures are in.
    if (LoadDataController* loader = LoadDataController::instance) loader->SaveTopicFile(topicID, currentJson);
    Log::Info(kTag, "topic ", topicID, ": every picture is in");
    stateChange(State::Success);
    owner_.Remove(*this);
}

std::string TopicDownloader::ProgressText() const {
    switch (state_) {
        case State::FetchingData: return "Fetching Data...";
        case State::DownloadItem:
            // Failed items count as handled, so 3 downloaded and 1 failed out of 10 reads "(4/10)"
            // and the count still reaches the total.
            return "Downloading... (" + std::to_string(currentDownloaded + currentFailed) + "/" +
                   std::to_string(listItemNeedDownload.size()) + ")";
        case State::Success: return "Success";
        case State::Fail: return kFailText;
    }
    return kFailText;
}

}  // namespace vestara
