/*
 * Tests the consent form from the first launch to the next, using the game's own form layout and
 * prefs stored in a temp folder. A tap on a form button goes through the input queue, sets the
 * decision and finishes the pending callback. The decision is then expected from a second
 * LocalConsent built on the same prefs. A fake analytics object records the upload permission it
 * is given, which must follow the decision.
 */
#include "services/LocalConsent.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Prefabs.h"
#include "engine/Runtime.h"
#include "engine/SpriteLibrary.h"
#include "io/Assets.h"
#include "io/Prefs.h"
#include "services/FakeAnalytics.h"
#include "services/ServiceTestSupport.h"

namespace vestara {
namespace {

// The game's own content sources hold the consent form.
std::filesystem::path SourceContent() {
    return std::filesystem::path(VESTARA_TEST_DATA).parent_path().parent_path() / "content";
}

class LocalConsentTest : public ::testing::Test {
protected:
    // Assets, sprites and prefabs are built in order of declaration, as each later one uses the
    // earlier ones. The prefs file is opened in the body, once the temp folder exists.
    LocalConsentTest() : assets(SourceContent()), sprites(&assets), prefabs(runtime, &assets, &sprites) {
        prefs = Prefs::Open((dir / "prefs.db").string());
        runtime.GetScenes().Register(0, "Boot", [](Node&) {});
        runtime.GetScenes().Load(0);
        runtime.Tick(1.0 / 60);
    }

    // Looks for the button below the form's node, so a button of the same name elsewhere in the
    // scene would not be pressed. Press, release and one tick are enough for the decision to be
    // taken.
    void Tap(const std::string& name) {
        Node* form = runtime.FindPath("Boot/consent");
        ASSERT_NE(form, nullptr);
        Node* button = form->FindDeep(name);
        ASSERT_NE(button, nullptr) << name;
        Vec2 at = button->ScreenRect().Centre();
        runtime.GetInput().QueuePointerDown(at);
        runtime.GetInput().QueuePointerUp(at);
        runtime.Tick(1.0 / 60);
    }

    testing::TempDir dir;
    Runtime runtime;
    Assets assets;
    SpriteLibrary sprites;
    Prefabs prefabs;
    std::unique_ptr<Prefs> prefs;
    FakeAnalytics analytics;
};

TEST_F(LocalConsentTest, FirstRunShowsTheFormAndKeepsTheDecision) {
    struct Case {
        const char* button;
        ConsentDecision decision;
        bool uploads;
    };
    for (const Case& c : {Case{"consentAccept", ConsentDecision::Accepted, true},
                          Case{"consentDecline", ConsentDecision::Declined, false}}) {
        SCOPED_TRACE(c.button);
        // Both cases share one prefs file. Clearing it makes the second case a first run again,
        // and clearing the recorded calls keeps the first case's answer out of back().
        prefs->DeleteAll();
        analytics.uploadAllowedCalls.clear();
        {
            LocalConsent consent(runtime, prefs.get(), &prefabs, &analytics);
            EXPECT_TRUE(consent.FormRequired());
            EXPECT_FALSE(consent.CanRequestAds());
            // An empty optional means the callback has not run yet, while an empty string means it
            // ran without an error. A plain string could not tell these apart.
            std::optional<std::string> result;
            consent.LoadAndShowFormIfRequired([&](std::string error) { result = error; });
            runtime.Tick(1.0 / 60);
            ASSERT_NE(consent.Form(), nullptr);
            EXPECT_FALSE(result) << "the form waits for the player";

            Tap(c.button);
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, "");
            EXPECT_EQ(consent.Decision(), c.decision);
            EXPECT_EQ(analytics.uploadAllowedCalls.back(), c.uploads);
            // The node is still leaving the scene when the callback runs, so one more frame passes
            // before the lookup.
            runtime.Tick(1.0 / 60);
            EXPECT_EQ(runtime.FindPath("Boot/consent"), nullptr) << "the form is gone";
        }
        // The next launch.
        LocalConsent later(runtime, prefs.get(), &prefabs, &analytics);
        EXPECT_FALSE(later.FormRequired());
        EXPECT_EQ(later.Decision(), c.decision);
        EXPECT_EQ(analytics.uploadAllowedCalls.back(), c.uploads);
        std::optional<std::string> result;
        // With a stored decision the callback still runs and reports no error, so a caller waiting
        // on it is not held up, and no form is created.
        later.LoadAndShowFormIfRequired([&](std::string error) { result = error; });
        runtime.Tick(1.0 / 60);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, "");
        EXPECT_EQ(later.Form(), nullptr);
    }
}

TEST_F(LocalConsentTest, AFormThatCannotBeBuiltReportsAnErrorAndAsksAgainLater) {
    // An asset root without the form's layout makes building the form fail.
    Assets empty(dir.Path());
    Prefabs none(runtime, &empty, &sprites);
    testing::LogCatcher log;
    LocalConsent consent(runtime, prefs.get(), &none, &analytics);
    std::optional<std::string> result;
    consent.LoadAndShowFormIfRequired([&](std::string error) { result = error; });
    runtime.Tick(1.0 / 60);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->empty());
    // A failure is not stored as a decision, so the form stays due and uploads stay off.
    EXPECT_TRUE(consent.FormRequired());
    EXPECT_FALSE(analytics.uploadAllowedCalls.back()) << "no uploads without a decision";
}

TEST_F(LocalConsentTest, InfoUpdateCompletesWithoutError) {
    LocalConsent consent(runtime, prefs.get(), &prefabs, &analytics);
    std::optional<std::string> result;
    consent.RequestConsentInfoUpdate(false, [&](std::string error) { result = error; });
    // The answer is checked after a frame has run, as with the form.
    runtime.Tick(1.0 / 60);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "");
}

}  // namespace
}  // namespace vestara
