/*
 * Runs LocalRemoteConfig against a loopback HTTP server and a temporary folder, and checks which
 * value a read returns after a fetch, an activation, a restart or a failure. Typically a test sets
 * the server's answer, builds a config object over the fixture's runtime and client, then runs
 * frames until the callback fires. Fetching and activating are separate steps: reads change only
 * after the second. Objects within one test share the file ActiveFile names, so what one activates
 * the next can read.
 */
#include "services/LocalRemoteConfig.h"

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "io/Http.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using testing::LoopbackServer;
using testing::PumpUntil;
using testing::TempDir;
using testing::WriteFile;

class LocalRemoteConfigTest : public ::testing::Test {
protected:
    LocalRemoteConfigTest() {
        runtime.AddPoller([this] { http.Poll(); });
    }

    void Answer(int status, std::string body) {
        // Status and body are captured by value, because the handler runs on a server thread after
        // this method has returned.
        server.Server().Get("/config", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    // Fetches and waits for the answer; returns the fetch status.
    FetchStatus FetchNow(LocalRemoteConfig& rc) {
        bool done = false;
        rc.Fetch([&] { done = true; });
        // Runs frames for up to ten seconds, the default of PumpUntil. EXPECT is used since
        // gtest's ASSERT macros cannot appear in a function that returns a value.
        EXPECT_TRUE(PumpUntil(runtime, [&] { return done; }));
        return rc.LastFetchStatus();
    }

    void ActivateNow(LocalRemoteConfig& rc) {
        bool done = false;
        // The bool is dropped, so this also serves after a failed fetch; callers judge the outcome
        // by the values they read.
        rc.Activate([&](bool) { done = true; });
        EXPECT_TRUE(PumpUntil(runtime, [&] { return done; }));
    }

    std::filesystem::path ActiveFile() const { return dir / "remote_config.json"; }

    LoopbackServer server;  // outlives the client, which closes its connections first
    TempDir dir;
    Runtime runtime;
    Http http;
};

TEST_F(LocalRemoteConfigTest, PublishedValuesOverrideDefaultsOnceActivated) {
    Answer(200, R"({"parameters":{"level_win":"5","country_filter":"VN","hire_time":7.5}})");
    LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
    rc.SetDefaults({{"level_win", "3"}, {"topic_tutorial", "238"}}, nullptr);

    ASSERT_EQ(FetchNow(rc), FetchStatus::Success);
    EXPECT_EQ(rc.GetString("level_win"), "3") << "fetched values wait for activation";
    ActivateNow(rc);

    EXPECT_EQ(rc.GetString("level_win"), "5");
    EXPECT_EQ(rc.GetString("country_filter"), "VN");
    EXPECT_EQ(rc.GetString("hire_time"), "7.5") << "a JSON number is kept as its text";
    EXPECT_EQ(rc.GetString("topic_tutorial"), "238") << "unpublished: the in-app default";
    EXPECT_EQ(rc.GetString("version_control"), "") << "neither published nor defaulted";
    EXPECT_DOUBLE_EQ(rc.GetNumber("hire_time"), 7.5);
}

TEST_F(LocalRemoteConfigTest, ActivatedValuesAreReadOnTheNextOfflineLaunch) {
    Answer(200, R"({"parameters":{"level_win":"5"}})");
    {
        // The scope destroys this object before the next is built. With the client offline and a
        // default of 3, the 5 read later must have come from the file.
        LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
        ASSERT_EQ(FetchNow(rc), FetchStatus::Success);
        ActivateNow(rc);
    }
    http.SetReachable(false);
    LocalRemoteConfig later(runtime, &http, server.Url("/config"), ActiveFile());
    later.SetDefaults({{"level_win", "3"}}, nullptr);
    EXPECT_EQ(FetchNow(later), FetchStatus::Failure);
    EXPECT_EQ(later.GetString("level_win"), "5");
    // A failed fetch activates nothing: the earlier set stays.
    ActivateNow(later);
    EXPECT_EQ(later.GetString("level_win"), "5");
}

TEST_F(LocalRemoteConfigTest, BadAnswersFailTheFetchAndKeepTheActiveSet) {
    // Each object in the loop is built over this file, so 4 is the active value before the fetch
    // and must still be so after it.
    WriteFile(ActiveFile(), R"({"parameters":{"level_win":"4"}})");
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"not JSON", 200, "<html>oops</html>"},
        {"no parameters", 200, R"({"values":{}})"},
        {"parameters not an object", 200, R"({"parameters":["a"]})"},
        {"empty body", 200, ""},
        {"server error", 500, R"({"parameters":{"level_win":"9"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.status, c.body);
        LocalRemoteConfig rc(runtime, &http, server.Url("/config"), ActiveFile());
        EXPECT_EQ(FetchNow(rc), FetchStatus::Failure);
        ActivateNow(rc);
        EXPECT_EQ(rc.GetString("level_win"), "4");
    }
}

TEST_F(LocalRemoteConfigTest, NoServerOrNoNetworkFailsAtTheNextFrame) {
    LocalRemoteConfig noUrl(runtime, &http, "", ActiveFile());
    bool done = false;
    noUrl.Fetch([&] { done = true; });
    // The status is checked before a frame runs and the callback after exactly one, so this test
    // calls Tick itself: PumpUntil would accept a later frame.
    EXPECT_EQ(noUrl.LastFetchStatus(), FetchStatus::Failure);
    runtime.Tick(1.0 / 60);
    EXPECT_TRUE(done);

    http.SetReachable(false);
    LocalRemoteConfig offline(runtime, &http, server.Url("/config"), ActiveFile());
    done = false;
    offline.Fetch([&] { done = true; });
    runtime.Tick(1.0 / 60);
    EXPECT_TRUE(done);
    EXPECT_EQ(offline.LastFetchStatus(), FetchStatus::Failure);
}

TEST_F(LocalRemoteConfigTest, UnreadableKeptSetIsIgnored) {
    WriteFile(ActiveFile(), "{\"parameters\":{\"level_win\":");
    testing::LogCatcher log;
    LocalRemoteConfig rc(runtime, &http, "", ActiveFile());
    rc.SetDefaults({{"level_win", "3"}}, nullptr);
    EXPECT_EQ(rc.GetString("level_win"), "3");
    EXPECT_TRUE(log.Has("unreadable"));
}

TEST_F(LocalRemoteConfigTest, NumbersAreReadStrictly) {
    LocalRemoteConfig rc(runtime, &http, "", ActiveFile());
    // The whole text must be a number: "3x" gives 0, not the 3 at its front. A missing name gives
    // 0 as well, so a caller cannot tell these cases from a real 0.
    rc.SetDefaults({{"a", "0.25"}, {"b", "abc"}, {"c", "3x"}, {"d", ""}, {"e", "-2"}}, nullptr);
    EXPECT_DOUBLE_EQ(rc.GetNumber("a"), 0.25);
    EXPECT_DOUBLE_EQ(rc.GetNumber("b"), 0);
    EXPECT_DOUBLE_EQ(rc.GetNumber("c"), 0);
    EXPECT_DOUBLE_EQ(rc.GetNumber("d"), 0);
    EXPECT_DOUBLE_EQ(rc.GetNumber("e"), -2);
    EXPECT_DOUBLE_EQ(rc.GetNumber("missing"), 0);
}

}  // namespace
}  // namespace vestara
