/*
 * Checks the upload side of analytics against a real HTTP server on loopback. Logged events are
 * stored in the log, sent in batches by Http, and answered by a scripted collector whose handler
 * runs on a server thread. The runtime polls Http, so responses are taken up only while a test
 * runs frames, usually through PumpUntil. Rows should leave the log once the collector has
 * accepted them, and none may be sent without permission.
 */
#include "services/LocalAnalytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "io/Http.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

using testing::LoopbackServer;
using testing::PumpUntil;

// The collector: answers each batch with the next status of a script (then 204), recording the
// events it accepted.
class Collector {
public:
    // The handler runs on a server thread while the test reads results on its own, so the members
    // it touches are guarded by the mutex.
    explicit Collector(LoopbackServer& server) {
        server.Server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++requests_;
            // With the script {500, 503}, the first request gets 500, the second 503, and the
            // third and later ones 204.
            int status = script_.empty() ? 204 : script_.front();
            if (!script_.empty()) script_.erase(script_.begin());
            res.status = status;
            // A refused batch is counted as a request but its events are not kept, so rows that
            // are sent again after a failure appear once in the accepted list.
            if (status / 100 == 2) {
                auto doc = nlohmann::json::parse(req.body);
                for (auto& e : doc["events"]) accepted_.push_back(e);
            }
        });
    }
    void Script(std::vector<int> statuses) {
        std::lock_guard lock(mutex_);
        script_ = std::move(statuses);
    }
    int Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Returns a copy made under the lock, which the caller can read while further requests arrive.
    std::vector<nlohmann::json> Accepted() {
        std::lock_guard lock(mutex_);
        return accepted_;
    }

private:
    std::mutex mutex_;
    std::vector<int> script_;
    int requests_ = 0;
    std::vector<nlohmann::json> accepted_;
};

class LocalAnalyticsTest : public ::testing::Test {
protected:
    // Without this poller the runtime would advance but finished requests would never be handed
    // back. The server is declared before the collector because the collector registers its route
    // on it.
    LocalAnalyticsTest() : collector(server) { runtime.AddPoller([this] { http.Poll(); }); }

    // A batch of three and a one-second flush let a handful of events cover both a full batch and
    // a partial one.
    LocalAnalyticsOptions Options() {
        LocalAnalyticsOptions o;
        o.collectUrl = server.Url("/collect");
        o.batchSize = 3;
        o.flushIntervalSeconds = 1;
        return o;
    }

    LoopbackServer server;
    Collector collector;
    Runtime runtime;
    Http http;
};

TEST_F(LocalAnalyticsTest, UploadsInBatchesAndDeletesAcceptedRows) {
    LocalAnalytics analytics(runtime, &http, Options());
    analytics.SetUploadAllowed(true);
    analytics.SetUserId("user-1");
    // Events e0 to e2 fill one batch; e3 is left over and has to wait for the flush interval.
    for (int i = 0; i < 4; ++i) analytics.LogEvent("e" + std::to_string(i), {{"n", int64_t{i}}});

    ASSERT_TRUE(PumpUntil(runtime, [&] { return analytics.GetLog().Count() == 0; }));
    auto accepted = collector.Accepted();
    ASSERT_EQ(accepted.size(), 4u);
    EXPECT_EQ(collector.Requests(), 2) << "a batch of 3, then the rest after the flush interval";
    EXPECT_EQ(accepted[0]["name"], "e0");
    EXPECT_EQ(accepted[0]["params"]["n"], 0);
    EXPECT_EQ(accepted[0]["user_id"], "user-1");
    EXPECT_EQ(accepted[3]["name"], "e3");
}

TEST_F(LocalAnalyticsTest, FailedUploadIsRetriedWithGrowingDelays) {
    collector.Script({500, 503});
    LocalAnalytics analytics(runtime, &http, Options());
    analytics.SetUploadAllowed(true);
    for (int i = 0; i < 3; ++i) analytics.LogEvent("e" + std::to_string(i));

    // The collector counts a request before the client has seen the answer. Waiting for the upload
    // to end as well keeps RetryDelay from being read before the failure has been handled.
    ASSERT_TRUE(PumpUntil(runtime, [&] { return collector.Requests() == 1 && !analytics.UploadInFlight(); }));
    EXPECT_DOUBLE_EQ(analytics.RetryDelay(), 2);
    EXPECT_EQ(analytics.GetLog().Count(), 3u) << "nothing is deleted before the collector accepts it";
    ASSERT_TRUE(PumpUntil(runtime, [&] { return collector.Requests() == 2 && !analytics.UploadInFlight(); }));
    // The delay doubles from 2 to 4 after the second failure, and an accepted upload resets it to
    // 0.
    EXPECT_DOUBLE_EQ(analytics.RetryDelay(), 4);
    ASSERT_TRUE(PumpUntil(runtime, [&] { return analytics.GetLog().Count() == 0; }));
    EXPECT_EQ(collector.Accepted().size(), 3u);
    EXPECT_DOUBLE_EQ(analytics.RetryDelay(), 0);
}

TEST_F(LocalAnalyticsTest, NothingLeavesTheDeviceWhileUploadsAreOff) {
    LocalAnalytics analytics(runtime, &http, Options());
    analytics.SetUploadAllowed(false);  // declined consent
    for (int i = 0; i < 5; ++i) analytics.LogEvent("e" + std::to_string(i));
    // Ten seconds is ten flush intervals, and five rows are more than a batch, so both reasons to
    // upload are present and permission alone holds them back.
    runtime.RunFor(10);
    EXPECT_EQ(collector.Requests(), 0);
    EXPECT_EQ(analytics.GetLog().Count(), 5u);
}

TEST_F(LocalAnalyticsTest, NoCollectorKeepsEverythingLocal) {
    auto o = Options();
    o.collectUrl.clear();
    LocalAnalytics analytics(runtime, &http, o);
    // Uploads are allowed here, which leaves the empty address as the reason that nothing is sent.
    analytics.SetUploadAllowed(true);
    analytics.LogEvent("e");
    runtime.RunFor(5);
    EXPECT_EQ(collector.Requests(), 0);
    EXPECT_EQ(analytics.GetLog().Count(), 1u);
}

TEST_F(LocalAnalyticsTest, DrainReturnsEventsSinceThePreviousDrain) {
    LocalAnalytics analytics(runtime, &http, Options());
    analytics.LogEvent("loading_start", {{"placement", std::string("app_open")}});
    analytics.SetUserProperty("cur_cash", "1000");
    analytics.LogEvent("game_load_failed");
    nlohmann::json first;
    // The first drain covers the two events logged so far and skips the property set between them.
    // The second returns just what was logged after this point.
    analytics.DrainSinceLast(first);
    ASSERT_EQ(first.size(), 2u) << "user properties are not events";
    EXPECT_EQ(first[0], (nlohmann::json{{"name", "loading_start"}, {"params", {{"placement", "app_open"}}}}));
    EXPECT_EQ(first[1]["name"], "game_load_failed");
    EXPECT_TRUE(first[1]["params"].empty());

    analytics.LogEvent("home");
    nlohmann::json second;
    analytics.DrainSinceLast(second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["name"], "home");
    // Properties are still in the log with the events.
    EXPECT_EQ(analytics.GetLog().Count(), 4u);
}

}  // namespace
}  // namespace vestara

namespace vestara {
namespace {

TEST_F(LocalAnalyticsTest, AnAttachedLogGoesUpInTheSameBatchesOnlyWithConsent) {
    LocalAnalytics analytics(runtime, &http, Options());
    auto attribution = AnalyticsLog::Open(":memory:");
    analytics.AttachLog(attribution.get());
    analytics.LogEvent("e0", {});
    for (int i = 0; i < 3; ++i) {
        AnalyticsRecord row;
        row.kind = "attribution";
        row.name = "event";
        row.params = {{"token", "tok" + std::to_string(i)}};
        attribution->Append(row);
    }
    // Two flush intervals pass with four rows waiting, enough for a full batch, so a missing
    // consent check would show as a request.
    runtime.RunFor(2);
    EXPECT_EQ(collector.Requests(), 0) << "nothing leaves the device without consent";
    analytics.SetUploadAllowed(true);
    ASSERT_TRUE(PumpUntil(runtime, [&] { return analytics.GetLog().Count() == 0 && attribution->Count() == 0; }));
    auto accepted = collector.Accepted();
    ASSERT_EQ(accepted.size(), 4u);
    EXPECT_EQ(accepted[0]["kind"], "event");
    // The first batch is e0, tok0 and tok1, and the second is tok2 alone. This explains both the
    // positions checked here and the two requests.
    EXPECT_EQ(accepted[1]["kind"], "attribution");
    EXPECT_EQ(accepted[3]["params"]["token"], "tok2");
    EXPECT_EQ(collector.Requests(), 2) << "batches of three: the analytics row first";
}

}  // namespace
}  // namespace vestara
