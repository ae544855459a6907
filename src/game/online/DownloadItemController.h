// The downloads of event topics' pictures for the whole run: one TopicDownloader per topic,
// started by the event panel, kept across scene changes (the screens re-attach when they open;
// a scene change drops their callbacks). A finished download leaves the list; a failed one stays
// until it is started again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/core/Signal.h"
#include "game/online/TopicDownloader.h"

namespace vestara {

class Runtime;

class DownloadItemController : public Behaviour, public Singleton<DownloadItemController> {
public:
    static constexpr int32_t maximumItemInQueue = 5;

    std::vector<std::unique_ptr<TopicDownloader>> currentTopicsDownloading;

    static DownloadItemController* Create(Runtime& runtime);

    // A running (or finished-with-failure) download of the topic is kept; a failed one starts
    // again. False when nothing could start (no network).
    bool StartDownloadTopic(int32_t topicID);
    TopicDownloader* GetTopicDownloadingData(int32_t id);
    void DeleteUpdateUIAction();
    // Removes a downloader (at its success); it is destroyed after the current frame.
    void Remove(TopicDownloader& downloader);

    void Created() override;
    void Destroyed() override;

private:
    friend class TopicDownloader;
    std::vector<std::unique_ptr<TopicDownloader>> finished_;  // kept until the next frame
    ScopedConnection sceneChanged_;
};

}  // namespace vestara
