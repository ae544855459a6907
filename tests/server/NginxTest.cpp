// The shipped nginx configuration serves the same static answers as the development backend.
#include <chrono>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "vestara-server/Backend.h"

namespace vestara::server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadText;
using testing::TempDir;

constexpr const char* kNginx = "/usr/sbin/nginx";

TEST(Nginx, ServesTheStaticTreeLikeTheBackend) {
    // Without the binary the test is skipped, not failed, so a green run on such a machine says
    // nothing about the configuration.
    if (!fs::exists(kNginx)) GTEST_SKIP() << kNginx << " is not installed";
    TempDir dir;
    const fs::path prefix = dir.Path() / "nginx";
    // nginx does not create the directory of its log files, so logs has to exist under the prefix
    // before the start.
    fs::create_directories(prefix / "logs");
    fs::create_directories(prefix / "tmp");

    // The tree with its static answers, as a deployment would upload it.
    BackendOptions o = testing::FixtureOptions(dir);
    // The move leaves the paths in the options pointing at the old place, so root and scenariosDir
    // are set again before the Backend is built from them.
    fs::rename(dir.Path() / "tree", prefix / "www");
    o.root = prefix / "www";
    o.scenariosDir = o.root / "scenarios";
    Backend backend(o);
    // The backend writes its answers into the directory nginx serves, which lets the checks below
    // compare nginx's bytes with the backend's own.
    ASSERT_TRUE(backend.WriteStatic(o.root));
    testing::WriteText(dir.Path() / "secret.txt", "outside");
    // The link lies inside the served tree but its target lies outside; the request for
    // /cdn/link.txt below must get a 404 although the file can be reached on disk.
    fs::create_symlink(dir.Path() / "secret.txt", o.root / "cdn/link.txt");

    int port = testing::FreePort();
    ASSERT_GT(port, 0);
    std::string conf = ReadText(VESTARA_NGINX_CONF);
    const std::string listen = "listen 127.0.0.1:8081;";
    size_t at = conf.find(listen);
    // The replacement is plain text, so the listen line has to match to the letter. If its wording
    // changes in the configuration, the test stops here.
    ASSERT_NE(at, std::string::npos);
    conf.replace(at, listen.size(), "listen 127.0.0.1:" + std::to_string(port) + ";");
    testing::WriteText(prefix / "nginx.conf", conf);

    // "daemon off" keeps nginx in the foreground, so the child started here stays the process that
    // Terminate ends. The pid file goes under the prefix to keep it within the temporary
    // directory.
    testing::Child nginx({kNginx, "-p", prefix.string() + "/", "-c", (prefix / "nginx.conf").string(), "-g",
                          "daemon off; pid " + (prefix / "nginx.pid").string() + ";"},
                         prefix / "stderr.log");
    ASSERT_TRUE(nginx.Started());
    httplib::Client client("127.0.0.1", port);
    // 0 seconds plus 200000 microseconds, so a connection attempt gives up after 0.2 s and the
    // wait can try again.
    client.set_connection_timeout(0, 200000);
    // Any HTTP response ends the wait, even an error status; the statuses are checked later.
    ASSERT_TRUE(testing::WaitFor(nginx, [&] { return static_cast<bool>(client.Get("/api/ip")); }))
        << ReadText(prefix / "stderr.log") << ReadText(prefix / "logs/error.log");

    auto topics = client.Get("/export/topics.json");
    ASSERT_TRUE(topics);
    EXPECT_EQ(topics->status, 200);
    EXPECT_EQ(topics->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(topics->body, ReadText(o.root / "export/topics.json"));

    auto picture = client.Get("/cdn/uploads/item/90001.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body, ReadText(o.root / "cdn/uploads/item/90001.png"));

    // This path has no file extension, so its JSON type cannot come from a suffix as it can for
    // topics.json.
    auto board = client.Get("/api/event/101");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
    EXPECT_EQ(board->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(board->body, *backend.EventJson("101"));

    auto config = client.Get("/config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->body, backend.ConfigJson());

    for (const char* path : {"/api/ip", "/backup/api/ip"}) {
        auto t = client.Get(path);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->status, 200);
        auto j = json::parse(t->body);
        ASSERT_TRUE(j["unixtime"].is_number_integer()) << t->body;
        EXPECT_TRUE(j["datetime"].is_string());
        int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
        // The time is live, so it is compared within 60 seconds instead of byte for byte.
        EXPECT_NEAR(static_cast<double>(j["unixtime"].get<int64_t>()), static_cast<double>(now), 60.0);
    }

    // Besides absent files, the list holds the symlink and an existing directory, /export/. All
    // must look alike: 404 with an empty body, not nginx's usual HTML error page.
    for (const char* missing : {"/export/topic_99.json", "/api/event/999", "/cdn/link.txt", "/export/", "/nothing"}) {
        auto r = client.Get(missing);
        ASSERT_TRUE(r) << missing;
        EXPECT_EQ(r->status, 404) << missing;
        EXPECT_EQ(r->body, "") << missing;
    }
    auto collect = client.Post("/collect", "[]", "application/json");
    ASSERT_TRUE(collect);
    EXPECT_EQ(collect->status, 204);
    // Open to a page of another origin (the browser build), as the development backend is.
    EXPECT_EQ(topics->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(collect->get_header_value("Access-Control-Allow-Origin"), "*");
    // A browser sends this OPTIONS request before a cross-origin POST with a JSON body, and goes
    // on only if Content-Type is an allowed header.
    auto preflight = client.Options("/collect");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
    EXPECT_EQ(nginx.Terminate(), 0);
}

}  // namespace
}  // namespace vestara::server
