// The version check: versions compare as dot-separated whole numbers (so 1.10 is newer than 1.9),
// a newer version is offered with a close button, one below the oldest allowed is required without
// one, anything that does not read as versions shows nothing, and the update button opens the
// store page of this game.
#include "game/menu/PopupUpdateRequire.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/menu/MenuTestSupport.h"

namespace vestara {
namespace {

using testing::MenuWorld;
using Offer = PopupUpdateRequire::Offer;

TEST(PopupUpdateRequireTest, VersionsCompareAsWholeNumbersPartByPart) {
    struct Row {
        const char *a, *b;
        std::optional<int> order;
    };
    const Row rows[] = {
        {"1.9", "1.10", -1},     // text order would say the opposite
        {"1.10", "1.9", 1},
        {"1.2.3", "1.2.3", 0},
        {"1.0", "1", 0},         // missing parts read as 0
        {"1.0.1", "1", 1},
        {"2", "10", -1},
        {"0.1.0", "0.0.9", 1},
        {"", "1.0", std::nullopt},
        {"1.0", "", std::nullopt},
        {"1..2", "1.2", std::nullopt},
        {"1.2.", "1.2", std::nullopt},
        {"v1.2", "1.2", std::nullopt},
        {"1.2-beta", "1.2", std::nullopt},
        {"1.-2", "1.2", std::nullopt},
        {"1.9999999999", "1.2", std::nullopt},  // a part too long to be a number of ours
    };
    for (const Row& row : rows)
        EXPECT_EQ(PopupUpdateRequire::CompareVersions(row.a, row.b), row.order) << row.a << " vs " << row.b;
}

TEST(PopupUpdateRequireTest, ThePublishedValueDecidesTheNotice) {
    struct Row {
        const char* value;
        const char* app;
        Offer offer;
    };
    const Row rows[] = {
        {"", "1.9", Offer::None},
        {"not json", "1.9", Offer::None},
        {"[1, 2]", "1.9", Offer::None},
        {R"({"lastestVersion": "", "minVersion": "1.0"})", "1.9", Offer::None},
        {R"({"lastestVersion": "1.10", "minVersion": "1.0"})", "1.9", Offer::Optional},
        {R"({"lastestVersion": "1.9", "minVersion": "1.0"})", "1.10", Offer::None},  // a newer app is never blocked
        {R"({"lastestVersion": "1.10", "minVersion": "1.10"})", "1.9", Offer::Required},
        {R"({"lastestVersion": "1.10", "minVersion": "1.9"})", "1.9", Offer::Optional},
        {R"({"lastestVersion": "1.9", "minVersion": "1.9"})", "1.9", Offer::None},
        {R"({"lastestVersion": "2.0"})", "1.9", Offer::Optional},
        {R"({"lastestVersion": "2.0", "minVersion": "two"})", "1.9", Offer::Optional},  // never blocks on a bad value
        {R"({"lastestVersion": "latest", "minVersion": "9.0"})", "1.9", Offer::None},
        {R"({"lastestVersion": "2.0", "minVersion": "2.0"})", "dev-build", Offer::None},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PopupUpdateRequire::Decide(row.value, row.app), row.offer) << row.value << " for " << row.app;
}

// The home screen of a player past the first match (the profile asks for the check at start),
// with the published value and the app's version.
struct Check {
    Check(const std::string& value, const std::string& appVersion) {
        w.Boot();
        w.TutorialDone();
        w.remote->versionControl = value;
        w.GetDevice().appVersion = appVersion;
        w.OpenMenu();
        w.Run(0.5);
        popup = w.Find("popupUpdateRequire");
        controller = popup->Get<PopupUpdateRequire>();
    }
    MenuWorld w;
    Node* popup = nullptr;
    PopupUpdateRequire* controller = nullptr;
};

TEST(PopupUpdateRequireTest, ANewerVersionIsOfferedWithAWayToCloseTheNotice) {
    Check c(R"({"lastestVersion": "1.10", "minVersion": "1.0"})", "1.9");
    ASSERT_TRUE(MenuWorld::Shown(c.popup));
    EXPECT_EQ(c.controller->txtContent->text, PopupUpdateRequire::kNewsText);
    EXPECT_TRUE(MenuWorld::Shown(&c.controller->btnClose->GetNode()));
    MenuWorld::Click(&c.controller->btnUpdate->GetNode());
    ASSERT_EQ(c.w.GetDevice().openedUrls.size(), 1u);
    EXPECT_EQ(c.w.GetDevice().openedUrls[0], "https://store.example.com/details?id=" + c.w.GetDevice().appIdentifier);
    c.w.Back();
    c.w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(c.popup)) << "the back key closes it";
    EXPECT_FALSE(MenuWorld::Shown(c.w.ui->popupExitGame));
}

TEST(PopupUpdateRequireTest, AnAppBelowTheOldestAllowedMustUpdateAndTheBackKeyOffersToQuit) {
    Check c(R"({"lastestVersion": "1.10", "minVersion": "1.10"})", "1.9");
    ASSERT_TRUE(MenuWorld::Shown(c.popup));
    EXPECT_EQ(c.controller->txtContent->text, PopupUpdateRequire::kRequiredText);
    EXPECT_FALSE(MenuWorld::Shown(&c.controller->btnClose->GetNode()));
    c.controller->OnClickClose();
    c.w.Run(0.5);
    EXPECT_TRUE(MenuWorld::Shown(c.popup));
    c.w.Back();
    c.w.Run(0.5);
    EXPECT_TRUE(MenuWorld::Shown(c.popup));
    EXPECT_TRUE(MenuWorld::Shown(c.w.ui->popupExitGame));
}

TEST(PopupUpdateRequireTest, TheCurrentVersionOrNoPublishedValueShowsNothing) {
    for (const char* value : {"", R"({"lastestVersion": "1.9", "minVersion": "1.0"})", "{oops"}) {
        Check c(value, "1.10");
        EXPECT_FALSE(MenuWorld::Shown(c.popup)) << value;
    }
    // Before the first match is played the check does not run at all.
    MenuWorld w;
    w.Boot();
    w.remote->versionControl = R"({"lastestVersion": "9.0", "minVersion": "9.0"})";
    w.OpenMenu();
    w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(w.Find("popupUpdateRequire")));
}

}  // namespace
}  // namespace vestara
