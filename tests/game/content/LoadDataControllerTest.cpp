// The content loader against the real backend on loopback: versioned lists, text and picture
// sources with their fallbacks and caching, update checks and unsafe names.
#include "game/content/LoadDataController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ContentTestSupport.h"

namespace vestara::testing {
namespace {

using nlohmann::json;

// Builds a list with the single topic 3. The name tells a test which copy was used, and equal
// arguments give equal text, so cached bytes can be compared with a second call.
std::string Topics(int version, const std::string& name) {
    return json{{"version", version},
                {"topics", {{{"id", 3}, {"name", name}, {"countries", {"ALL"}}}}}}
        .dump();
}

// Builds a list with one normal task that requires topic 3. Tests that read the list left by the
// start-up load also ship topic_3, because that load drops normal tasks whose topic has no shipped
// catalogue.
std::string Tasks(int version, int firstTask) {
    return json{{"version", version},
                {"tasks", {{{"id", firstTask}, {"require_topic", 3}, {"category_id", 1}}}},
                {"types", {{{"id", 1}, {"name", "Dress"}, {"order_layer", 32}}}}}
        .dump();
}

// A playable catalogue: one category with one shipped item.
std::string Catalogue(int version) {
    // The item names no image and has in_local 1, so the catalogue counts as present without a
    // cached picture. It needs at least one item, since a catalogue without items is treated as
    // unusable.
    return json{{"version", version}, {"types", {{{"type", 1}, {"items", {{{"id", 90001}, {"in_local", 1}}}}}}}}.dump();
}

class LoaderTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so files and preferences are not shared between
    // tests. Tests that vary the files per case make a local ContentWorld instead, because Loader
    // creates its controller once per world and loads at that moment.
    ContentWorld w;
};

// ---- Versioned lists -------------------------------------------------------------------------

TEST_F(LoaderTest, ChoosesTheNewestLocalListAndTiesKeepTheShippedCopy) {
    struct Case {
        const char* what;
        // The cached list holds task 600 and the shipped one task 500, so the id read back names
        // the source. At 5 against 5 the shipped copy wins; the cached one needs a higher version,
        // such as 6 against 5.
        int cached;  // 0: no cached file
        int shipped;
        int expectedTask;
    } cases[] = {
        {"tie", 5, 5, 500},
        {"cached newer", 6, 5, 600},
        {"shipped newer", 4, 5, 500},
        {"nothing cached", 0, 5, 500},
    };
    for (const auto& c : cases) {
        ContentWorld world;
        world.Ship("tasks", Tasks(c.shipped, 500));
        // The files have to be in place before Loader is called, since that call already runs the
        // start-up load.
        if (c.cached) world.Cache("tasks.json", Tasks(c.cached, 600));
        bool done = false, ok = false;
        LoadDataController& loader = world.Loader();
        loader.GetTasksData("tasks.json", [&](bool r) {
            ok = r;
            done = true;
        });
        ASSERT_TRUE(done) << c.what;  // local answers come at once
        EXPECT_TRUE(ok) << c.what;
        ASSERT_EQ(loader.taskData.tasks.size(), 1u) << c.what;
        EXPECT_EQ(loader.taskData.tasks[0].id, c.expectedTask) << c.what;
    }
}

TEST_F(LoaderTest, ANewerChangeLogVersionFetchesUsesAndCachesTheServerCopy) {
    w.Ship("topics", Topics(6, "shipped"));
    w.Serve("topics.json", Topics(7, "served"));
    w.StartServer();
    // Has to come after StartServer, because ChangeLog goes through Remote, which takes the server
    // address from a running backend. It also has to come before Loader, whose start-up load
    // compares this 7 with the shipped 6 and fetches.
    w.ChangeLog("topics.json", 7);
    LoadDataController& loader = w.Loader();  // the start-up load fetched it
    ASSERT_EQ(loader.topicData.count(3), 1u);
    EXPECT_EQ(loader.topicData.at(3).name, "served");
    EXPECT_EQ(w.Remote().topicData.version, 7);  // held by remote configuration too
    auto cached = w.Cached("topics.json");
    ASSERT_TRUE(cached);
    // The cache holds the served text byte for byte.
    EXPECT_EQ(*cached, Topics(7, "served"));

    // The next read finds it locally, even with the server gone.
    w.http.SetReachable(false);  // the network is gone
    bool done = false;
    loader.GetListTopicsData("topics.json", [&](bool ok) {
        EXPECT_TRUE(ok);
        done = true;
    });
    // The cached version 7 now matches the change log, so the answer comes inside the call, with
    // no transfer and no frame in between.
    EXPECT_TRUE(done);
    EXPECT_EQ(w.Remote().topicData.topics.at(0).name, "served");
}

TEST_F(LoaderTest, AnUnreachableOrBrokenServerKeepsTheLocalCopy) {
    struct Case {
        const char* what;
        server::FaultMode mode;
    } cases[] = {
        {"server error", server::FaultMode::ServerError},
        {"html page", server::FaultMode::Html},
        {"empty body", server::FaultMode::Empty},
        {"missing file", server::FaultMode::NotFound},
    };
    for (const auto& c : cases) {
        ContentWorld world;
        world.Ship("topics", Topics(6, "shipped"));
        world.Serve("topics.json", Topics(7, "served"));
        world.StartServer();
        // The fault is set on the endpoint that serves the lists, so the fetch called for by
        // version 7 fails in a different way in each case.
        world.Fault("export", c.mode);
        world.ChangeLog("topics.json", 7);
        LoadDataController& loader = world.Loader();  // start-up goes on
        EXPECT_TRUE(loader.isDataLoaded) << c.what;
        EXPECT_EQ(loader.topicData.at(3).name, "shipped") << c.what;
        EXPECT_FALSE(world.Cached("topics.json")) << c.what;  // nothing unusable is cached
    }
    // No server at all.
    ContentWorld world;
    world.Ship("topics", Topics(6, "shipped"));
    // An explicit address takes the place of a backend. ChangeLog then calls Remote again without
    // one, and since no backend runs, the address set here stays.
    world.Remote("http://127.0.0.1:9/");
    world.ChangeLog("topics.json", 7);
    bool done = false, ok = true;
    world.Loader().GetListTopicsData("topics.json", [&](bool r) {
        ok = r;
        done = true;
    });
    ASSERT_TRUE(world.Wait(done));
    // False reports the failed fetch, not a lack of data: the shipped list is in place all the
    // same.
    EXPECT_FALSE(ok);
    EXPECT_EQ(world.Remote().topicData.topics.at(0).name, "shipped");
}

TEST_F(LoaderTest, ADamagedCachedListCountsAsAbsent) {
    w.Ship("tasks", Tasks(2, 200));
    // The catalogue of topic 3, which task 200 requires, gives the start-up filter no reason to
    // drop the task.
    w.Ship("topic_3", Catalogue(1));
    w.Cache("tasks.json", "{\"version\": 9, \"tasks\": [");  // cut off mid-write by something else
    LoadDataController& loader = w.Loader();
    ASSERT_EQ(loader.taskData.tasks.size(), 1u);
    EXPECT_EQ(loader.taskData.tasks[0].id, 200);
    // The damaged text claims version 9, which would beat 2 if the part before the cut were
    // believed.
    EXPECT_EQ(loader.taskData.version, 2);
}

TEST_F(LoaderTest, StartUpDropsTasksWhoseTopicCatalogueIsNotShipped) {
    w.Ship("topics", json{{"version", 1},
                          {"topics", {{{"id", 3}, {"name", "first"}}, {{"id", 9}}, {{"id", 3}, {"name", "second"}}}}}
                         .dump());
    // Category 1 is a normal task and category 2 an event task. Topic 9 has one of each, so the
    // list shows whether event task 92 goes along with normal task 91.
    w.Ship("tasks", json{{"version", 1},
                         {"tasks",
                          {{{"id", 31}, {"require_topic", 3}, {"category_id", 1}},
                           {{"id", 91}, {"require_topic", 9}, {"category_id", 1}},
                           {{"id", 92}, {"require_topic", 9}, {"category_id", 2}},
                           {{"id", 51}, {"require_topic", 5}, {"category_id", 2}}}},
                         {"types", {{{"id", 1}, {"name", "Dress"}}, {{"id", 45}, {"name", "Accessory"}}}}}
                        .dump());
    w.Ship("topic_3", Catalogue(1));
    LoadDataController& loader = w.Loader();
    // The ids are taken in list order, so the comparison also checks that the filter keeps the
    // order of the tasks that stay.
    std::vector<int32_t> ids;
    for (const auto& t : loader.taskData.tasks) ids.push_back(t.id);
    // Topic 9 has a normal task and no shipped catalogue: all its tasks go. Topic 5 has only an
    // event task, whose catalogue comes from the server: it stays.
    EXPECT_EQ(ids, (std::vector<int32_t>{31, 51}));
    EXPECT_EQ(loader.topicData.at(3).name, "second");  // a later duplicate replaces the earlier
    EXPECT_EQ(loader.typeData.at(45).name, "Accessory");
}

// ---- Text --------------------------------------------------------------------------------------

TEST_F(LoaderTest, GetTextReadsCachedThenShippedThenServerAndCachesWhatItFetches) {
    w.StartServer();
    // The four names cover the possible places: topic_4 is only shipped, topic_5 is cached and
    // shipped, topic_6 is only on the server and topic_7 is nowhere. The catalogue versions tell
    // the copies apart, so version 2 for topic_5 means the cached one was used.
    w.Ship("topic_4", Catalogue(1));
    w.Cache("topic_5.json", Catalogue(2));
    w.Ship("topic_5", Catalogue(1));
    w.Serve("topic_6.json", Catalogue(3));
    LoadDataController& loader = w.Loader();
    std::map<std::string, std::string> got;
    // Each callback holds its own copy of the name, since server answers arrive after the loop has
    // ended. got is captured by reference and therefore has to outlive the pumping below.
    for (const char* f : {"topic_4.json", "topic_5.json", "topic_6.json", "topic_7.json"})
        loader.GetText(f, [&, f = std::string(f)](const std::string& text) { got[f] = text; });
    EXPECT_EQ(got.size(), 2u);  // the local ones at once
    ASSERT_TRUE(PumpUntil(w.runtime, [&] { return got.size() == 4; }));
    EXPECT_EQ(got["topic_4.json"], Catalogue(1));
    EXPECT_EQ(got["topic_5.json"], Catalogue(2));
    EXPECT_EQ(got["topic_6.json"], Catalogue(3));
    EXPECT_EQ(got["topic_7.json"], "");  // nowhere: the empty text
    EXPECT_EQ(w.Cached("topic_6.json"), Catalogue(3));
}

TEST_F(LoaderTest, LoadItemDataOnServerHandsOverAndCachesTheCatalogue) {
    w.StartServer();
    w.Serve("topic_901.json", Catalogue(2));
    LoadDataController& loader = w.Loader();
    bool done = false, ok = false;
    std::string text;
    // The first callback reports the outcome and the second receives the text. The test waits only
    // for the first, so the text has to be handed over no later than the outcome.
    loader.LoadItemDataOnServer(901, [&](bool r) { ok = r, done = true; }, [&](const std::string& t) { text = t; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, Catalogue(2));
    EXPECT_EQ(w.Cached("topic_901.json"), Catalogue(2));

    // Reset first, or Wait would return at once on the earlier answer. Topic 902 is not served,
    // and an empty function stands in for the text callback.
    done = false;
    loader.LoadItemDataOnServer(902, [&](bool r) { ok = r, done = true; }, {});
    ASSERT_TRUE(w.Wait(done));
    EXPECT_FALSE(ok);
}

TEST_F(LoaderTest, CheckAvailableUpdateComparesTheCachedCatalogueWithTheChangeLog) {
    struct Case {
        const char* what;
        int cached;     // 0: nothing cached
        int changeLog;  // 0: no entry
        // 0 means nothing to fetch, 1 that the cached catalogue is older than the change log, and
        // 2 that there is no usable cached copy. Cached 1 against 2 gives 1 and cached 3 against 2
        // gives 0; without a change log entry a cached copy also gives 0.
        int answer;
    } cases[] = {
        {"nothing cached", 0, 2, 2},     {"older", 1, 2, 1},
        {"same", 2, 2, 0},               {"newer", 3, 2, 0},
        {"no entry, cached", 1, 0, 0},   {"no entry, nothing cached", 0, 0, 2},
    };
    for (const auto& c : cases) {
        ContentWorld world;
        if (c.cached) world.Cache("topic_901.json", Catalogue(c.cached));
        if (c.changeLog) world.ChangeLog("topic_901.json", c.changeLog);
        // -1 is not among the expected answers, so it would reveal a callback that did not run.
        // The answer is read without a wait, so it has to come inside the call.
        int answer = -1;
        world.Loader().CheckAvailableUpdate(901, [&](int a) { answer = a; });
        EXPECT_EQ(answer, c.answer) << c.what;
    }
}

TEST_F(LoaderTest, GetAPIResourceReportsBodiesAndFailures) {
    w.StartServer();
    w.Serve("board.json", R"({"success":"true"})");
    LoadDataController& loader = w.Loader();
    bool done = false, failed = false;
    std::string body;
    loader.GetAPIResource(w.backend->BaseUrl() + "export/board.json", [&](const std::string& b) { body = b, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(body, R"({"success":"true"})");

    // Has to exist before the failing request to catch what that request logs.
    LogCatcher log;
    done = false;
    loader.GetAPIResource(
        w.backend->BaseUrl() + "export/none.json", [&](const std::string&) { done = true; }, [&] { failed = true; });
    ASSERT_TRUE(w.Wait(failed));
    // A failure goes to the second callback alone; the body callback is not called with an empty
    // text as well.
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.Has("Errrrrrorrrr"));
}

// ---- Pictures ----------------------------------------------------------------------------------

TEST_F(LoaderTest, LoadSpriteFallsBackFromShippedToCachedToServer) {
    // The colour names the source: red is shipped, green is cached and blue is served.
    const std::string red = Png(255, 0, 0), green = Png(0, 255, 0), blue = Png(0, 0, 255);
    w.StartServer();
    w.ShipPicture("uploads/item/a.png", red);
    // Requests and cached files carry the .bytes ending, while the shipped and served pictures are
    // stored without it.
    w.Cache("uploads/item/b.png.bytes", green);
    w.ServePicture("uploads/item/b.png", blue);
    w.ServePicture("uploads/item/c.png", blue);
    w.ServePicture("uploads/item/a.png", blue);
    w.ShipPicture("uploads/item/f.png", "not a picture");
    w.ServePicture("uploads/item/f.png", blue);
    LoadDataController& loader = w.Loader();
    struct Case {
        const char* what;
        const char* file;
        // 1 tries the shipped copy first. With 0 the shipped red a.png is passed over and the blue
        // server copy answers.
        int inLocal;
        uint32_t colour;  // 0xFFFFFFFF: no sprite
    } cases[] = {
        {"shipped", "uploads/item/a.png.bytes", 1, 0xFF0000},
        {"shipped, but not asked for", "uploads/item/a.png.bytes", 0, 0x0000FF},
        {"not shipped: cached", "uploads/item/b.png.bytes", 1, 0x00FF00},
        {"not cached: server", "uploads/item/c.png.bytes", 1, 0x0000FF},
        {"shipped damaged: server", "uploads/item/f.png.bytes", 1, 0x0000FF},
        {"nowhere", "uploads/item/d.png.bytes", 1, 0xFFFFFFFF},
        {"no name", "", 1, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        bool done = false;
        SpritePtr sprite;
        loader.LoadSprite(c.file, c.inLocal, [&](SpritePtr s) {
            sprite = std::move(s);
            done = true;
        });
        ASSERT_TRUE(w.Wait(done)) << c.what;
        // FirstPixel gives 0xFFFFFFFF when there is no sprite, which cannot be mistaken for a
        // colour because colours use only the low 24 bits.
        EXPECT_EQ(FirstPixel(sprite), c.colour) << c.what;
        if (sprite) {
            EXPECT_FALSE(sprite->Named()) << c.what;
            EXPECT_EQ(sprite->Pivot(), (Vec2{0.5f, 0.5f})) << c.what;
        }
    }
    // The server picture is kept, with its ".bytes" name, and read from there next time.
    EXPECT_EQ(w.Cached("uploads/item/c.png.bytes"), blue);
    w.http.SetReachable(false);  // the network is gone
    bool done = false;
    SpritePtr again;
    loader.LoadSprite("uploads/item/c.png.bytes", 0, [&](SpritePtr s) { again = s, done = true; });
    // With in_local 0 and no network the cache is the one source left, and no frame is run before
    // this check.
    EXPECT_TRUE(done);
    EXPECT_EQ(FirstPixel(again), 0x0000FFu);
}

TEST_F(LoaderTest, ADamagedCachedPictureIsFetchedAgain) {
    w.StartServer();
    // These bytes sit under the requested name and are found before the server is asked. They do
    // not decode, so the loader fetches the picture and replaces them.
    w.Cache("uploads/item/e.png.bytes", "not a picture");
    w.ServePicture("uploads/item/e.png", Png(0, 0, 255));
    bool done = false;
    SpritePtr sprite;
    w.Loader().LoadSprite("uploads/item/e.png.bytes", 0, [&](SpritePtr s) { sprite = s, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(FirstPixel(sprite), 0x0000FFu);
    EXPECT_EQ(w.Cached("uploads/item/e.png.bytes"), Png(0, 0, 255));
}

TEST_F(LoaderTest, LoadItemAsksForTheTopPictureUnlessItIsTheHeadMarker) {
    w.StartServer();
    w.ShipPicture("uploads/item/dress.png", Png(255, 0, 0));
    w.ShipPicture("uploads/item/black.png", Png(0, 0, 0));
    // Shipped although the head marker is expected to give no top picture, so that a file that
    // could not be found is not the reason for it.
    w.ShipPicture("uploads/item/item_head.png", Png(9, 9, 9));
    w.ShipPicture("uploads/item/back.png", Png(0, 255, 0));
    LoadDataController& loader = w.Loader();
    struct Case {
        const char* what;
        const char* thumbTop;
        bool top;
    } cases[] = {
        {"shoe-mask marker is loaded", Item::kShoeMaskMarker, true},
        {"head marker is not", Item::kHeadNoMaskMarker, false},
        {"a back picture is", "uploads/item/back.png.bytes", true},
        {"no top picture", "", false},
    };
    for (const auto& c : cases) {
        Item item{.id = 1, .image = "uploads/item/dress.png.bytes", .thumb_top = c.thumbTop, .in_local = 1};
        bool done = false;
        SpritePtr image, top;
        // One callback delivers both pictures together, with null for a top picture that is absent
        // or not asked for.
        loader.LoadItem(item, [&](SpritePtr i, SpritePtr t) {
            image = i, top = t;
            done = true;
        });
        ASSERT_TRUE(w.Wait(done)) << c.what;
        EXPECT_EQ(FirstPixel(image), 0xFF0000u) << c.what;
        EXPECT_EQ(top != nullptr, c.top) << c.what;
    }
    // A picture that cannot be had still answers (as no picture), so the caller is not left open.
    Item missing{.id = 2, .image = "uploads/item/none.png.bytes", .thumb_top = "", .in_local = 0};
    bool done = false;
    // Starts as a real sprite, so null afterwards shows that the callback set it.
    SpritePtr image = Sprite::FromImage(Image{});
    loader.LoadItem(missing, [&](SpritePtr i, SpritePtr) { image = i, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(image, nullptr);
}

TEST_F(LoaderTest, LoadMaskTurnsEveryVisiblePixelOpaqueBlack) {
    Image img;
    img.width = 3;
    img.height = 1;
    // One opaque pixel, one barely visible with alpha 1, and one with alpha 0. The first two
    // become 0, 0, 0, 255, while the third passes through with its colour 40, 50, 60 unchanged.
    img.rgba = {200, 100, 50, 255, /**/ 10, 20, 30, 1, /**/ 40, 50, 60, 0};
    SpritePtr mask = LoadDataController::LoadMask(*Sprite::FromImage(img, "source"));
    ASSERT_TRUE(mask);
    // The source sprite was given a name, and the mask does not take it over.
    EXPECT_FALSE(mask->Named());
    EXPECT_EQ(mask->PixelRect(), (Rect{0, 0, 3, 1}));
    EXPECT_EQ(mask->GetPicture()->image.rgba,
              (std::vector<uint8_t>{0, 0, 0, 255, /**/ 0, 0, 0, 255, /**/ 40, 50, 60, 0}));
}

TEST_F(LoaderTest, LoadByteOnServerCachesPicturesAndAnswersNothingOnFailure) {
    w.StartServer();
    w.ServePicture("uploads/item/f.png", Png(1, 2, 3));
    LoadDataController& loader = w.Loader();
    bool done = false;
    std::optional<std::string> bytes;
    loader.LoadByteOnServer("uploads/item/f.png.bytes", [&](std::optional<std::string> b) { bytes = b, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(bytes, Png(1, 2, 3));
    EXPECT_EQ(w.Cached("uploads/item/f.png.bytes"), Png(1, 2, 3));

    done = false;
    // The reply is now a page instead of a picture. bytes still holds the first picture, so an
    // empty value afterwards shows that the callback reported the failure.
    w.Fault("cdn", server::FaultMode::Html);
    loader.LoadByteOnServer("uploads/item/f2.png.bytes", [&](std::optional<std::string> b) { bytes = b, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(bytes, std::nullopt);
    EXPECT_FALSE(w.Cached("uploads/item/f2.png.bytes"));
}

TEST_F(LoaderTest, UnsafeNamesNeverTouchTheDiskOrTheServer) {
    w.StartServer();
    LoadDataController& loader = w.Loader();
    LogCatcher log;
    // The names climb out with a leading parent step, start at the root, or climb out from inside
    // a folder.
    for (const char* bad : {"../outside.png.bytes", "/tmp/x.png.bytes", "a/../../b.json"}) {
        bool done = false;
        // The sprite starts non-null and the text starts as "x", so the null and the empty text
        // checked below must come from the callbacks. A refused name still gets its answer, and no
        // caller is left waiting.
        SpritePtr sprite = Sprite::FromImage(Image{});
        loader.LoadSprite(bad, 0, [&](SpritePtr s) { sprite = s, done = true; });
        ASSERT_TRUE(w.Wait(done)) << bad;
        EXPECT_EQ(sprite, nullptr) << bad;
        std::string text = "x";
        done = false;
        loader.GetText(bad, [&](const std::string& t) { text = t, done = true; });
        ASSERT_TRUE(w.Wait(done)) << bad;
        EXPECT_EQ(text, "") << bad;
    }
    EXPECT_TRUE(log.Has("unsafe file name"));
    // This is where ../outside.png.bytes would land when resolved from data/cache or data/files.
    EXPECT_FALSE(fs::exists(w.dir.Path() / "data/outside.png.bytes"));
    EXPECT_EQ(w.http.InFlight(), 0u);
}

}  // namespace
}  // namespace vestara::testing

// ---- Content updates that reach the player ------------------------------------------------------

namespace vestara::testing {
namespace {

TEST(LoaderUpdateTest, AChangeLogPublishedAfterTheStartUpLoadIsFetchedAndUsed) {
    ContentWorld w;
    w.Ship("topics", Topics(1, "shipped"));
    w.Ship("tasks", Tasks(1, 100));
    // Both the shipped and the served task list require topic 3, so this one catalogue keeps the
    // task of either list through the filter.
    w.Ship("topic_3", Catalogue(1));
    w.Serve("topics.json", Topics(2, "served"));
    w.Serve("tasks.json", Tasks(2, 200));
    w.StartServer();
    LoadDataController& loader = w.Loader();  // no change log yet: the shipped lists
    ASSERT_EQ(loader.taskData.tasks.at(0).id, 100);
    // The published values arrive with a newer change log.
    w.ChangeLog("topics.json", 2);
    w.ChangeLog("tasks.json", 2);
    // The loader reacts to this signal by comparing its lists with the change log again, so both
    // entries are set before it is sent.
    w.Remote().valuesApplied.Emit();
    // Only the task list is waited for; the served topics are expected to be in place by the time
    // it reaches version 2.
    ASSERT_TRUE(PumpUntil(w.runtime, [&] { return loader.taskData.version == 2; }));
    EXPECT_EQ(loader.taskData.tasks.at(0).id, 200);
    EXPECT_EQ(loader.topicData.at(3).name, "served");
    EXPECT_TRUE(w.Cached("tasks.json"));
}

TEST(LoaderUpdateTest, UnusableListsAreNeitherUsedNorCachedAndABadCacheIsRemoved) {
    struct Case {
        const char* what;
        // 2147483647 is the largest int32, so this empty list would beat every shipped version if
        // the version alone decided.
        std::string cached;  // "" : none
        std::string served;  // "" : none
        bool cacheKept;
    } cases[] = {
        {"an empty cached list of the highest version", R"({"version":2147483647,"tasks":[]})", "", false},
        {"a maintenance object served", "", R"({"error":"maintenance","version":100})", false},
        {"a served list without tasks", "", R"({"version":5,"tasks":[],"types":[]})", false},
    };
    for (const auto& c : cases) {
        ContentWorld w;
        w.Ship("tasks", Tasks(1, 100));
        w.Ship("topic_3", Catalogue(1));
        if (!c.cached.empty()) w.Cache("tasks.json", c.cached);
        if (!c.served.empty()) {
            w.Serve("tasks.json", c.served);
            w.StartServer();
            // 100 is above the shipped 1, so a fetch is called for. The maintenance object carries
            // the same 100, so it is turned down for having no tasks and not for its version.
            w.ChangeLog("tasks.json", 100);
        }
        LoadDataController& loader = w.Loader();
        ASSERT_EQ(loader.taskData.tasks.size(), 1u) << c.what;
        EXPECT_EQ(loader.taskData.tasks[0].id, 100) << c.what << ": the shipped copy";
        // Covers both ways to end with no cached file: a bad one is removed, and a bad reply is
        // not stored.
        EXPECT_EQ(w.Cached("tasks.json").has_value(), c.cacheKept) << c.what;
    }
}

TEST(LoaderUpdateTest, AnEventCatalogueWithoutItemsIsNotCachedNorPlayed) {
    ContentWorld w;
    w.Serve("topic_901.json", R"({"error":"maintenance","version":100})");
    w.StartServer();
    LoadDataController& loader = w.Loader();
    // Written after the start-up load, so it is CheckAvailableUpdate that meets this copy. It has
    // a version but no items, and the answer is 2, the same as with nothing cached.
    w.Cache("topic_901.json", R"({"version":3,"types":[]})");
    int check = -1;
    loader.CheckAvailableUpdate(901, [&](int a) { check = a; });
    EXPECT_EQ(check, 2);
    EXPECT_FALSE(w.Cached("topic_901.json")) << "the useless cached copy is removed";
    // Event mode and the current topic are set before GetTopicData. With the cached copy gone, the
    // server's maintenance object is all there is to fetch, and the call answers false without
    // storing it.
    loader.gameMode = GameMode::Event;
    loader.currentEvent.topic_id = 901;
    bool done = false, ok = true;
    loader.GetTopicData("topic_901.json", [&](bool r) { ok = r, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(w.Cached("topic_901.json"));
}

TEST(LoaderUpdateTest, ACatalogueWhosePicturesAreMissingIsNotPresent) {
    ContentWorld w;
    LoadDataController& loader = w.Loader();
    // in_local 0 means the picture is not shipped, so the catalogue counts as present only once
    // x.png.bytes is cached too.
    w.Cache("topic_901.json",
            R"({"version":1,"types":[{"type":1,"items":[{"id":90001,"image":"uploads/item/x.png.bytes","in_local":0}]}]})");
    int check = -1;
    loader.CheckAvailableUpdate(901, [&](int a) { check = a; });
    EXPECT_EQ(check, 2) << "a download killed before its pictures";
    w.Cache("uploads/item/x.png.bytes", Png(1, 2, 3));
    // The same question now gives 0: the picture is there, and with no change log entry nothing
    // newer is known.
    loader.CheckAvailableUpdate(901, [&](int a) { check = a; });
    EXPECT_EQ(check, 0);
}

}  // namespace
}  // namespace vestara::testing

namespace vestara::testing {
namespace {

TEST(LoaderUpdateTest, APictureNeverOverwritesACachedTextOfTheSameName) {
    ContentWorld w;
    // A valid picture served under the name of a text file, so it would not be turned down for
    // failing to decode.
    w.ServePicture("topic_3.json", Png(9, 9, 9));
    w.StartServer();
    LoadDataController& loader = w.Loader();
    w.Cache("topic_3.json", Catalogue(4));
    bool done = false;
    SpritePtr sprite;
    loader.LoadSprite("topic_3.json", 0, [&](SpritePtr s) { sprite = s, done = true; });
    ASSERT_TRUE(w.Wait(done));
    // Caching the picture under the requested name would destroy the catalogue. Only the cached
    // text is checked; which sprite comes back is left open.
    EXPECT_EQ(w.Cached("topic_3.json"), Catalogue(4));
    done = false;
    // LoadByteOnServer also caches the pictures it fetches, so the same rule is checked on this
    // path.
    loader.LoadByteOnServer("topic_3.json", [&](std::optional<std::string>) { done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(w.Cached("topic_3.json"), Catalogue(4));
}

}  // namespace
}  // namespace vestara::testing
