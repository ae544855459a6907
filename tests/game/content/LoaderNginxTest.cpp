// The content loader against nginx serving the server tree with the shipped configuration, as a
// production host would: the same fetches work as against the development backend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ContentTestSupport.h"
#include "server/ServerTestSupport.h"

namespace vestara::testing {
namespace {

using nlohmann::json;

constexpr const char* kNginx = "/usr/sbin/nginx";

class LoaderNginxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kNginx)) GTEST_SKIP() << kNginx << " is not installed";
        // nginx's workers may run as another user: they must be able to read the tree.
        fs::permissions(w.dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
        prefix = w.dir.Path() / "nginx";
        fs::create_directories(prefix / "logs");
        fs::create_directories(prefix / "tmp");
        port = server::testing::FreePort();
        ASSERT_GT(port, 0);
        std::string conf = server::testing::ReadText(fs::path(VESTARA_TEST_DATA) / ".." / ".." / "server" / "nginx.conf");
        const std::string listen = "listen 127.0.0.1:8081;";
        size_t at = conf.find(listen);
        ASSERT_NE(at, std::string::npos);
        conf.replace(at, listen.size(), "listen 127.0.0.1:" + std::to_string(port) + ";");
        server::testing::WriteText(prefix / "nginx.conf", conf);
    }

    void StartNginx() {
        // The server tree the content build writes (texts under export/, pictures under cdn/), as
        // a deployment uploads it.
        fs::copy(w.dir.Path() / "tree", prefix / "www", fs::copy_options::recursive);
        nginx = std::make_unique<server::testing::Child>(
            std::vector<std::string>{kNginx, "-p", prefix.string() + "/", "-c", (prefix / "nginx.conf").string(), "-g",
                                     "daemon off; pid " + (prefix / "nginx.pid").string() + ";"},
            prefix / "stderr.log");
        ASSERT_TRUE(nginx->Started());
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(0, 200000);
        ASSERT_TRUE(server::testing::WaitFor(*nginx, [&] { return static_cast<bool>(client.Get("/api/ip")); }))
            << server::testing::ReadText(prefix / "stderr.log");
        w.Remote("http://127.0.0.1:" + std::to_string(port) + "/");
    }

    ContentWorld w;
    fs::path prefix;
    int port = 0;
    std::unique_ptr<server::testing::Child> nginx;
};

TEST_F(LoaderNginxTest, FetchesListsPicturesAndCataloguesLikeFromTheBackend) {
    w.Ship("topics", json{{"version", 6}, {"topics", {{{"id", 3}, {"name", "shipped"}}}}}.dump());
    w.Serve("topics.json", json{{"version", 7}, {"topics", {{{"id", 3}, {"name", "served"}}}}}.dump());
    w.Serve("topic_901.json", R"({"version":2,"types":[{"type":1,"items":[{"id":90001,"in_local":1}]}]})");
    w.ServePicture("uploads/item/c.png", Png(0, 0, 255));
    StartNginx();
    w.ChangeLog("topics.json", 7);
    w.ChangeLog("topic_901.json", 2);

    // A newer change-log version: the served list is used and cached.
    LoadDataController& loader = w.Loader();
    EXPECT_EQ(loader.topicData.at(3).name, "served");
    EXPECT_TRUE(w.Cached("topics.json"));

    // A picture from the picture host.
    bool done = false;
    SpritePtr sprite;
    loader.LoadSprite("uploads/item/c.png.bytes", 1, [&](SpritePtr s) { sprite = s, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(FirstPixel(sprite), 0x0000FFu);

    // A topic catalogue for download, then its update check.
    done = false;
    bool ok = false;
    loader.LoadItemDataOnServer(901, [&](bool r) { ok = r, done = true; }, {});
    ASSERT_TRUE(w.Wait(done));
    EXPECT_TRUE(ok);
    int check = -1;
    loader.CheckAvailableUpdate(901, [&](int c) { check = c; });
    EXPECT_EQ(check, 0);

    // A missing file: nginx's empty 404 reads as no text, and nothing is cached.
    std::string text = "x";
    done = false;
    loader.GetText("topic_404.json", [&](const std::string& t) { text = t, done = true; });
    ASSERT_TRUE(w.Wait(done));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(w.Cached("topic_404.json"));
}

TEST_F(LoaderNginxTest, AnEventMatchReadsItsCatalogueFromTheStaticHost) {
    w.Ship("tasks", json{{"version", 1},
                         {"tasks", {{{"id", 9011}, {"require_topic", 901}, {"category_id", 2}}}},
                         {"types", {{{"id", 1}, {"name", "Dress"}}}}}
                        .dump());
    w.Serve("topic_901.json", R"({"version":2,"types":[{"type":1,"items":[{"id":90001,"price":5,"price_unit":"2"}]}]})");
    StartNginx();
    LoadDataController& loader = w.Loader();
    bool done = false, ok = false;
    loader.StartEventGame(EventModel{.event_id = 102, .topic_id = 901}, [&](bool r) { ok = r, done = true; });
    ASSERT_TRUE(w.Wait(done));
    ASSERT_TRUE(ok);
    EXPECT_EQ(loader.task.id, 9011);
    ASSERT_FALSE(loader.itemData.types.empty());
    EXPECT_EQ(loader.itemData.types[0].items[0].id, 90001);
    EXPECT_TRUE(w.Cached("topic_901.json"));
}

}  // namespace
}  // namespace vestara::testing
