// The download of one event topic's pictures: fetches the topic's catalogue from the content
// server, lists its items that have no picture on the device, fetches their files from the CDN
// with at most five items in flight, and tells the watching screens (the event panel, an event
// card) of every step. A file that fails counts as failed and the topic ends in Fail, which may
// be retried; the catalogue is cached only once every picture is in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "game/content/ItemRecords.h"

namespace vestara {

class DownloadItemController;

class TopicDownloader {
public:
    enum class State : int32_t { FetchingData = 0, DownloadItem = 1, Success = 2, Fail = 3 };

    TopicDownloader(DownloadItemController& owner, int32_t topicID) : owner_(owner), topicID(topicID) {}

    int32_t topicID = 0;
    std::vector<Item> listItemNeedDownload;
    int32_t currentDownloaded = 0;
    int32_t currentFailed = 0;
    int32_t currentItemInQueue = 0;
    std::string currentJson;
    std::function<void()> OnPanelUIChange;
    std::function<void()> OnIconUIChange;

    State stateChange() const { return state_; }
    void stateChange(State value);
    void DeleteUpdatePanelAction() { OnPanelUIChange = nullptr; }

    // Starts the fetch; false (nothing started) without network or content loader.
    bool StartDownloadItem();
    // The items of `data` with none of their files on the device, in catalogue order.
    static std::vector<Item> ItemsNeedingDownload(const ItemData& data, const std::function<bool(const std::string&)>& exists);
    // "Fetching Data...", "Downloading... (done/total)", "Success", or the failure text.
    std::string ProgressText() const;
    static constexpr const char* kFailText = "Download failed. Tap to retry";

private:
    friend class DownloadItemController;
    void CheckItemNeedDownload();
    Routine BatchDownloadItem();
    Routine DownloadOneItem(Item item);
    void Finish();

    DownloadItemController& owner_;
    State state_ = State::FetchingData;
};

}  // namespace vestara
