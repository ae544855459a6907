// Downloads of an event topic's pictures against the development backend on loopback: the
// fetched topic's items, five in flight at most, failures that end in Fail and can be retried,
// no network, and a catalogue cached only once its pictures are in.
#include "game/online/TopicDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "../content/ContentTestSupport.h"
#include "engine/Device.h"
#include "game/online/DownloadItemController.h"

namespace vestara::testing {
namespace {

using nlohmann::json;
using State = TopicDownloader::State;

// The path as the catalogue and the cache spell it: Picture(90001, "_thumb") gives
// uploads/item/90001_thumb.png.bytes. The server holds the same picture without the .bytes ending.
std::string Picture(int id, const char* kind) { return "uploads/item/" + std::to_string(id) + kind + ".png.bytes"; }

// Topic 901 with `served` items on the CDN (ids 90000 + i) and one shipped item.
std::string Topic901(int items) {
    json list = json::array();
    for (int i = 0; i < items; ++i) {
        const int id = 90000 + i;
        list.push_back({{"id", id}, {"image", Picture(id, "")}, {"thumb_bottom", Picture(id, "_thumb")}, {"in_local", 0}});
    }
    // No picture is served for this item, so trying to download it would fail. That makes it a
    // check that items marked in_local are left out.
    list.push_back({{"id", 1002}, {"image", "uploads/item/1002.png.bytes"}, {"in_local", 1}});
    return json{{"version", 2}, {"types", {{{"type", 1}, {"items", list}}}}}.dump();
}

// A backend, a content loader and the download controller in one runtime. The catalogue and its
// pictures are put on the server before the loader and the controller are made, so a download can
// start straight away.
class DownloadWorld {
public:
    explicit DownloadWorld(int items) {
        w.StartServer();
        w.Serve("topic_901.json", Topic901(items));
        for (int i = 0; i < items; ++i) {
            w.ServePicture("uploads/item/" + std::to_string(90000 + i) + ".png", Png(255, 0, 0));
            w.ServePicture("uploads/item/" + std::to_string(90000 + i) + "_thumb.png", Png(0, 255, 0));
        }
        w.Loader();
        downloads = DownloadItemController::Create(w.runtime);
    }
    // Frames until the topic's download has finished (left the list) or failed.
    bool Finish(int* mostInFlight = nullptr) {
        return PumpUntil(w.runtime, [&] {
            // Looked up again in every frame instead of being kept, because a finished downloader
            // leaves the list. The peak is sampled once per frame, from the items in flight at
            // that moment.
            TopicDownloader* d = downloads->GetTopicDownloadingData(901);
            if (d && mostInFlight) *mostInFlight = std::max(*mostInFlight, d->currentItemInQueue);
            return !d || d->stateChange() == State::Fail;
        });
    }
    // Returns the loader's answer, which must come during the call itself because the callback
    // writes to a local variable; -1 would mean that none came. The tests see 2 while the topic
    // still has to be downloaded and 0 once it is complete.
    int Check() {
        int answer = -1;
        w.Loader().CheckAvailableUpdate(901, [&](int a) { answer = a; });
        return answer;
    }

    ContentWorld w;
    DownloadItemController* downloads = nullptr;
};

TEST(TopicDownloaderTest, TwelveItemsArriveFiveAtATimeAndTheCatalogueIsCachedLast) {
    DownloadWorld world(12);
    EXPECT_EQ(world.Check(), 2);
    ASSERT_TRUE(world.downloads->StartDownloadTopic(901));
    // Starting a topic that is already on its way reports success but joins the running download,
    // as the list size below shows.
    EXPECT_TRUE(world.downloads->StartDownloadTopic(901));
    EXPECT_EQ(world.downloads->currentTopicsDownloading.size(), 1u) << "one downloader per topic";
    TopicDownloader* d = world.downloads->GetTopicDownloadingData(901);
    std::vector<State> seen;
    d->OnPanelUIChange = [&] { seen.push_back(d->stateChange()); };
    int most = 0;
    // Nothing cached while pictures are missing: a kill now leaves the topic "not present".
    EXPECT_FALSE(world.w.Cached("topic_901.json"));
    ASSERT_TRUE(world.Finish(&most));
    EXPECT_EQ(world.downloads->GetTopicDownloadingData(901), nullptr) << "a finished download leaves the list";
    EXPECT_LE(most, DownloadItemController::maximumItemInQueue);
    EXPECT_GE(most, 2) << "items download side by side";
    ASSERT_FALSE(seen.empty());
    // Success is announced while the watcher is still attached, before the downloader leaves the
    // list.
    EXPECT_EQ(seen.back(), State::Success);
    // 12 items and the list itself make 13 changes; the shipped item adds none.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), State::DownloadItem), 13) << "the list, then one per item";
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(world.w.Cached(Picture(90000 + i, ""))) << i;
    EXPECT_TRUE(world.w.Cached("topic_901.json"));
    EXPECT_EQ(world.Check(), 0);
}

TEST(TopicDownloaderTest, ACdnThatFailsEndsInFailNothingCachedAndARetrySucceeds) {
    DownloadWorld world(6);
    // Only the pictures fail. The catalogue comes through the separate "export" fault point and
    // still arrives, so the download gets as far as its items.
    world.w.Fault("cdn", server::FaultMode::ServerError);
    ASSERT_TRUE(world.downloads->StartDownloadTopic(901));
    ASSERT_TRUE(world.Finish());
    TopicDownloader* d = world.downloads->GetTopicDownloadingData(901);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->stateChange(), State::Fail);
    // Failures are counted by item, not by picture: 6 items with two pictures each give 6, not 12,
    // and the shipped item is not among them.
    EXPECT_EQ(d->currentFailed, 6);
    EXPECT_EQ(d->ProgressText(), TopicDownloader::kFailText) << "a failure never reads as success";
    EXPECT_FALSE(world.w.Cached("topic_901.json"));
    EXPECT_EQ(world.Check(), 2);

    world.w.Fault("cdn", server::FaultMode::Ok);
    // The failed downloader is still in the list, so the restart has to move it out of Fail.
    // Otherwise Finish would stop at once on the old state and the lookup below would still find
    // it.
    ASSERT_TRUE(world.downloads->StartDownloadTopic(901)) << "a failed download starts again";
    ASSERT_TRUE(world.Finish());
    EXPECT_EQ(world.downloads->GetTopicDownloadingData(901), nullptr);
    EXPECT_EQ(world.Check(), 0);
}

TEST(TopicDownloaderTest, HostileCatalogueAnswersFailAndAreNotCached) {
    struct Case {
        const char* what;
        server::FaultMode mode;
        std::string served;
    } cases[] = {
        {"html", server::FaultMode::Html, ""},
        {"empty", server::FaultMode::Empty, ""},
        {"maintenance", server::FaultMode::Ok, R"({"error":"maintenance","version":100})"},
    };
    for (const auto& c : cases) {
        // Each case has a world of its own, so no cached file or failed downloader reaches the
        // next. The maintenance answer is valid JSON with a high version but no types, which shows
        // that parsing alone does not make a catalogue acceptable.
        DownloadWorld world(2);
        if (!c.served.empty()) world.w.Serve("topic_901.json", c.served);
        world.w.Fault("export", c.mode);
        ASSERT_TRUE(world.downloads->StartDownloadTopic(901)) << c.what;
        ASSERT_TRUE(world.Finish()) << c.what;
        ASSERT_NE(world.downloads->GetTopicDownloadingData(901), nullptr) << c.what;
        EXPECT_EQ(world.downloads->GetTopicDownloadingData(901)->stateChange(), State::Fail) << c.what;
        EXPECT_FALSE(world.w.Cached("topic_901.json")) << c.what;
    }
}

TEST(TopicDownloaderTest, WithoutNetworkNothingStartsAndNothingIsKept) {
    DownloadWorld world(2);
    world.w.runtime.GetDevice().reachability = Reachability::None;
    EXPECT_FALSE(world.downloads->StartDownloadTopic(901));
    // A refused start must not leave a downloader behind, or the tap after the network returns
    // would find a stale one.
    EXPECT_TRUE(world.downloads->currentTopicsDownloading.empty());
    world.w.runtime.GetDevice().reachability = Reachability::Reachable;
    ASSERT_TRUE(world.downloads->StartDownloadTopic(901)) << "the network is back: a tap starts it";
    ASSERT_TRUE(world.Finish());
    EXPECT_EQ(world.Check(), 0);
}

// One picture on the device is enough for an item to count as present, whichever of the three it
// is. Items 3, 4 and 5 each have a different one, item 1 is shipped and item 2 has nothing.
TEST(TopicDownloaderTest, AnItemWithAnyOfItsPicturesOnTheDeviceIsPresent) {
    Item shipped{.id = 1, .image = "a", .in_local = 1};
    Item none{.id = 2, .image = "b", .thumb_top = "t", .thumb_bottom = "c"};
    Item withImage{.id = 3, .image = "have", .thumb_bottom = "c"};
    Item withThumb{.id = 4, .image = "b", .thumb_bottom = "have"};
    Item withTop{.id = 5, .image = "b", .thumb_top = "have", .thumb_bottom = "c"};
    Item headMarker{.id = 6, .image = "b", .thumb_top = Item::kHeadNoMaskMarker, .thumb_bottom = "c"};
    ItemData data{2, {{1, {shipped, none, withImage}}, {2, {withThumb, withTop, headMarker}}}};
    // The lookup claims that the marker exists too, so item 6 is listed only if the marker is
    // skipped before anything is looked up.
    auto need = TopicDownloader::ItemsNeedingDownload(data, [](const std::string& p) {
        return p == "have" || p == Item::kHeadNoMaskMarker;
    });
    std::vector<int32_t> ids;
    for (const Item& i : need) ids.push_back(i.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 6})) << "the head marker is no picture";
}

TEST(TopicDownloaderTest, ASceneChangeDropsTheWatchersButNotTheDownload) {
    DownloadWorld world(3);
    ASSERT_TRUE(world.downloads->StartDownloadTopic(901));
    TopicDownloader* d = world.downloads->GetTopicDownloadingData(901);
    int calls = 0;
    d->OnPanelUIChange = [&] { ++calls; };
    d->OnIconUIChange = [&] { ++calls; };
    // The scene change is sent before any frame runs. The watchers are checked before Finish as
    // well, since d must not be used once the finished download has left the list.
    world.w.runtime.GetScenes().changed.Emit("GamePlay");
    EXPECT_FALSE(d->OnPanelUIChange);
    EXPECT_FALSE(d->OnIconUIChange);
    ASSERT_TRUE(world.Finish());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world.Check(), 0);
}

}  // namespace
}  // namespace vestara::testing
