// The home screen's social links on the real home screen: the app's link first, the web page in
// the web view when the focus stayed put for half a second, one link for two quick taps.
#include "game/social/SocialLinkController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Device.h"
#include "game/social/SocialTestSupport.h"
#include "game/social/WebViewController.h"

namespace vestara {
namespace {

using testing::SocialWorld;

struct Home {
    SocialWorld w;
    SocialLinkController* links = nullptr;
    Home() {
        w.settings = Settings::FromJsonText(R"({"facebook_id": "vestara.fans", "instagram_id": "vestara",
                                                "twitter_id": "vestara game"})");
        w.OpenMenu();
        links = w.Home()->Get<SocialLinkController>();
    }
};

TEST(SocialLinkControllerTest, WithoutTheAppTheAccountsWebPageOpensAfterHalfASecond) {
    const struct {
        const char* button;
        const char* web;
    } rows[] = {
        {"btnFanPage", "https://www.facebook.com/vestara.fans"},
        {"btnPhotoPage", "https://www.instagram.com/vestara"},
        {"btnNewsPage", "https://twitter.com/vestara%20game"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        Home h;
        ASSERT_NE(h.links, nullptr);
        ASSERT_TRUE(SocialWorld::Shown(h.w.Find(std::string("panelSafe/socialLinks/") + row.button)));
        SocialWorld::Click(h.w.Find(std::string("panelSafe/socialLinks/") + row.button));
        h.w.Run(0.4);
        EXPECT_FALSE(h.w.device.webView.IsOpen()) << "not before half a second";
        EXPECT_TRUE(h.w.GetDevice().openedUrls.empty()) << "an app's own link is not http(s)";
        h.w.Run(0.2);
        EXPECT_TRUE(h.w.device.webView.IsOpen());
        EXPECT_EQ(h.w.device.webView.lastUrl, row.web);
        // The header stays above the page: (0 + 94) / 1334 of the screen's height.
        EXPECT_EQ(h.w.device.webView.lastTopMargin, 94);
        EXPECT_TRUE(SocialWorld::Shown(h.links->webviewPanel));
        SocialWorld::Click(&h.links->btnClose->GetNode());
        EXPECT_FALSE(h.w.device.webView.IsOpen());
        EXPECT_FALSE(SocialWorld::Shown(h.links->webviewPanel));
    }
}

TEST(SocialLinkControllerTest, AFocusChangeMeansTheAppOpenedAndOneBeforeTheTapDoesNot) {
    Home h;
    h.w.runtime.FocusChanged(false);  // long before the tap
    h.w.runtime.FocusChanged(true);
    h.w.Run(0.1);
    SocialWorld::Click(&h.links->btnFanPage->GetNode());
    h.w.Run(0.2);
    h.w.runtime.FocusChanged(false);  // the social app took the screen
    h.w.Run(0.4);
    EXPECT_FALSE(h.w.device.webView.IsOpen());
    EXPECT_FALSE(h.links->leftApp);
    EXPECT_FALSE(h.links->isCheckTimeOut);

    SocialWorld::Click(&h.links->btnFanPage->GetNode());
    h.w.Run(0.6);
    EXPECT_TRUE(h.w.device.webView.IsOpen()) << "the earlier focus change is not this tap's";
}

TEST(SocialLinkControllerTest, TwoQuickTapsOpenOneLink) {
    Home h;
    SocialWorld::Click(&h.links->btnPhotoPage->GetNode());
    h.w.Run(0.1);
    SocialWorld::Click(&h.links->btnPhotoPage->GetNode());
    SocialWorld::Click(&h.links->btnNewsPage->GetNode());
    h.w.Run(0.6);
    EXPECT_EQ(h.w.device.webView.lastUrl, "https://www.instagram.com/vestara");
    EXPECT_EQ(h.w.Played("sfx_tap"), 1u);
}

TEST(WebViewControllerTest, PagesOpenBelowTheHeaderWithSpacesEscapedAndShippedPagesFromTheDataFolder) {
    Home h;
    WebViewController* web = h.links->webView;
    web->ShowWebview("https://example.com/help me.html");
    h.w.Run(0.1);
    EXPECT_EQ(h.w.device.webView.lastUrl, "https://example.com/help%20me.html");
    EXPECT_EQ(web->txtStatus->text, WebViewController::kOpenText);
    // The page starts below the header: (0 + 100) of 1334 design units on a 9:16 screen, below
    // the notch, and of the taller canvas on a taller screen.
    const struct {
        Vec2 screen;
        float notchPixels;
        int margin;
    } rows[] = {{{1080, 1920}, 0, 144}, {{750, 1334}, 0, 100}, {{1080, 2340}, 0, 144}, {{1080, 2340}, 90, 234}};
    for (const auto& row : rows) {
        h.w.GetDevice().screenSize = row.screen;
        h.w.GetDevice().safeArea = {0, 0, row.screen.x, row.screen.y - row.notchPixels};
        EXPECT_EQ(web->TopMarginPixels(WebViewController::kHeaderMargin), row.margin) << row.screen.y << " " << row.notchPixels;
    }
    h.w.GetDevice().screenSize = {750, 1334};
    h.w.GetDevice().safeArea = {0, 0, 750, 1334};

    // A page shipped with the game: its picture and script (when there) and the page itself are
    // copied to the same place in the data folder; the copy is what loads.
    std::filesystem::create_directories(h.w.dir.Path() / "pack" / "pages");
    std::ofstream(h.w.dir.Path() / "pack" / "settings.json") << "{}";
    std::ofstream(h.w.dir.Path() / "pack" / "pages" / "terms of play.html") << "<p>terms</p>";
    std::ofstream(h.w.dir.Path() / "pack" / "pages" / "terms of play.jpg") << "jpg";
    Assets pack(h.w.dir.Path() / "pack");
    h.w.runtime.assets = &pack;
    web->ShowWebview("pages/terms of play.html");
    h.w.Run(0.1);
    const auto copied = h.w.dir.Path() / "files" / "pages" / "terms of play.html";
    EXPECT_TRUE(std::filesystem::exists(copied));
    EXPECT_TRUE(std::filesystem::exists(h.w.dir.Path() / "files" / "pages" / "terms of play.jpg"));
    EXPECT_EQ(h.w.device.webView.lastUrl, WebViewController::Escaped("file://" + copied.string()));

    for (const char* refused : {"../outside.html", "/etc/passwd.html", "pages/none.html", "pages/terms of play.txt"}) {
        h.w.device.webView.Close();
        web->ShowWebview(refused);
        h.w.Run(0.1);
        EXPECT_FALSE(h.w.device.webView.IsOpen()) << refused;
        EXPECT_EQ(web->txtStatus->text, WebViewController::kFailedText) << refused;
    }
    h.w.runtime.assets = &h.w.assets;
}

}  // namespace
}  // namespace vestara
