#include "game/online/DownloadItemController.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/Scenes.h"
#include "engine/core/Log.h"

namespace vestara {

namespace {

constexpr const char* kTag = "download";

}  // namespace

DownloadItemController* DownloadItemController::Create(Runtime& runtime) {
    if (instance) return instance;
    Node* node = runtime.CreateNode("DownloadItemController");
    runtime.KeepAlive(node);
    node->Add<DownloadItemController>();
    return instance;
}

void DownloadItemController::Created() {
    keepRoutinesWhenHidden = true;
    if (!ClaimInstance(this)) {
        Log::Warn(kTag, "a second DownloadItemController was made; it removes itself");
        GetRuntime().Destroy(&GetNode());
        return;
    }
    // The screens that watched go with their scene; the downloads go on.
    sceneChanged_ = GetRuntime().GetScenes().changed.Connect([this](const std::string&) {
        for (auto& d : currentTopicsDownloading) {
            d->OnPanelUIChange = nullptr;
            d->OnIconUIChange = nullptr;
        }
    });
}

void DownloadItemController::Destroyed() { sceneChanged_.Disconnect(); }

bool DownloadItemController::StartDownloadTopic(int32_t topicID) {
    finished_.clear();
    if (TopicDownloader* running = GetTopicDownloadingData(topicID)) {
        if (running->stateChange() != TopicDownloader::State::Fail) return true;
        // A failed download is tried again, with its watchers.
        return running->StartDownloadItem();
    }
    auto downloader = std::make_unique<TopicDownloader>(*this, topicID);
    TopicDownloader* raw = downloader.get();
    currentTopicsDownloading.push_back(std::move(downloader));
    if (!raw->StartDownloadItem()) {
        // Never started: not kept, so a later tap can start it.
        std::erase_if(currentTopicsDownloading, [raw](const auto& d) { return d.get() == raw; });
        return false;
    }
    return true;
}

TopicDownloader* DownloadItemController::GetTopicDownloadingData(int32_t id) {
    for (auto& d : currentTopicsDownloading)
        if (d->topicID == id) return d.get();
    return nullptr;
}

void DownloadItemController::DeleteUpdateUIAction() {
    for (auto& d : currentTopicsDownloading) d->DeleteUpdatePanelAction();
}

void DownloadItemController::Remove(TopicDownloader& downloader) {
    auto it = std::find_if(currentTopicsDownloading.begin(), currentTopicsDownloading.end(),
                           [&downloader](const auto& d) { return d.get() == &downloader; });
    if (it == currentTopicsDownloading.end()) return;
    // Kept alive until the next start: the routine that finished it is still on its last step.
    finished_.push_back(std::move(*it));
    currentTopicsDownloading.erase(it);
}

}  // namespace vestara
