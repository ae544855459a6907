// The more-games entry and carousel on the real home screen: when the button shows, the pages and
// icons the catalogue makes, the arrows, the icon row, and what the download button opens.
#include "game/social/PopupMoregames.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/PagedCarousel.h"
#include "engine/ScrollView.h"
#include "engine/UIText.h"
#include "game/social/BannerMoreGame.h"
#include "game/social/IconMoreGame.h"
#include "game/social/MoreGameController.h"
#include "game/social/SocialTestSupport.h"

namespace vestara {
namespace {

using testing::SocialWorld;

// Builds a catalogue entry in which only the package and the link vary. The picture paths are the
// same for every game, and in_local is set, so the banner can come from the shipped files.
Moregame Game(const std::string& package, const std::string& link) {
    Moregame g;
    g.icon = "uploads/moregame/pet_salon_icon.png.bytes";
    g.banner = "uploads/moregame/pet_salon_banner.png.bytes";
    g.description = "A game";
    g.package_name_anddroid = package;
    g.one_link_android = link;
    g.in_local = 1;
    return g;
}

// The games get the packages com.example.g0, com.example.g1 and so on, with no link. A count of 0
// leaves the list empty.
MoregameData Catalogue(int levelShow, size_t games) {
    MoregameData d;
    d.level_show = levelShow;
    for (size_t i = 0; i < games; ++i) d.list_game.push_back(Game("com.example.g" + std::to_string(i), ""));
    return d;
}

TEST(MoreGameControllerTest, TheButtonShowsFromItsLevelWhenThereIsAGame) {
    // The level limit is inclusive: with level_show 5, level 4 hides the button and level 5 shows
    // it. The last row shows that a high level does not help when there are no games.
    const struct {
        int levelShow, level;
        size_t games;
        bool shown;
    } rows[] = {{5, 4, 3, false}, {5, 5, 3, true}, {5, 9, 3, true}, {0, 0, 1, true}, {0, 30, 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "level_show " << row.levelShow << ", level " << row.level << ", games " << row.games);
        SocialWorld w;
        w.Boot();
        // The catalogue and the level are set after Boot and before OpenMenu, so that they are in
        // place when the home screen is built.
        w.remote->moregameData = Catalogue(row.levelShow, row.games);
        w.prefs->SetInt(PrefKeys::kCurLevel, row.level);
        w.OpenMenu();
        MoreGameController* more = MoreGameController::instance;
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(SocialWorld::On(more->btnMoreGame), row.shown);
        // The count follows the catalogue even while the button is hidden, as in the first row
        // with 3 games.
        EXPECT_EQ(more->numberMoregames, static_cast<int>(row.games));
    }
}

// A home screen with the carousel opened through its button. The popup pointer stays null until
// Open has run, and Next and Previous read through it, so Open must come first.
struct Opened {
    SocialWorld w;
    PopupMoregames* popup = nullptr;
    void Open(const MoregameData& data) {
        w.Boot();
        w.remote->moregameData = data;
        // Level 10 is above the level_show of 0 used by these catalogues, so the button is there
        // to be clicked.
        w.prefs->SetInt(PrefKeys::kCurLevel, 10);
        w.OpenMenu();
        SocialWorld::Click(w.Find("panelSafe/btnMoreGame"));
        w.Run(0.6);
        popup = MoreGameController::instance->popupMoregames;
    }
    bool Next() const { return SocialWorld::Shown(&popup->btnNext->GetNode()); }
    bool Previous() const { return SocialWorld::Shown(&popup->btnPrev->GetNode()); }
};

TEST(PopupMoregamesTest, OnePageAndOneIconAGameWithTheArrowsOfThePage) {
    Opened o;
    o.Open(Catalogue(0, 3));
    ASSERT_TRUE(SocialWorld::Shown(&o.popup->GetNode()));
    EXPECT_EQ(o.popup->bannerView->PageCount(), 3);
    ASSERT_EQ(o.popup->icons.size(), 3u);
    EXPECT_FALSE(o.Previous()) << "first page";
    EXPECT_TRUE(o.Next());
    EXPECT_TRUE(SocialWorld::Shown(o.popup->icons[0]->border));
    EXPECT_FALSE(SocialWorld::Shown(o.popup->banners[0]->loading)) << "the shipped banner arrived";
    EXPECT_TRUE(SocialWorld::Shown(&o.popup->banners[0]->txtDescription->GetNode()));

    SocialWorld::Click(&o.popup->btnNext->GetNode());
    // Gives the page move time to finish before the page, arrows and borders are read.
    o.w.Run(0.6);
    EXPECT_EQ(o.popup->CurrentPage(), 1);
    EXPECT_TRUE(o.Previous());
    EXPECT_TRUE(o.Next());
    EXPECT_FALSE(SocialWorld::Shown(o.popup->icons[0]->border));
    EXPECT_TRUE(SocialWorld::Shown(o.popup->icons[1]->border));

    // A tap on an icon moves to its game.
    SocialWorld::Click(&o.popup->icons[2]->GetNode());
    o.w.Run(0.6);
    EXPECT_EQ(o.popup->CurrentPage(), 2);
    EXPECT_FALSE(o.Next()) << "last page";
    EXPECT_TRUE(SocialWorld::Shown(o.popup->icons[2]->border));
    EXPECT_FALSE(SocialWorld::Shown(o.popup->icons[1]->border));
}

TEST(PopupMoregamesTest, OneGameHasNoArrows) {
    Opened o;
    o.Open(Catalogue(0, 1));
    // The only page is both first and last, so each arrow is hidden by its own rule.
    EXPECT_FALSE(o.Previous());
    EXPECT_FALSE(o.Next());
}

TEST(PopupMoregamesTest, TheIconRowScrollsFromItsLeftOnlyWhenWiderThanItsView) {
    for (size_t games : {size_t{3}, size_t{8}}) {
        SCOPED_TRACE(games);
        Opened o;
        o.Open(Catalogue(0, games));
        const float width = PopupMoregames::RowWidth(games);
        // Each icon takes 120, each gap between icons 36, and 48 is added once: 3 games give 360 +
        // 72 + 48 = 480, and 8 games give 960 + 252 + 48 = 1260. The view's width must lie between
        // these for the next check to hold.
        EXPECT_FLOAT_EQ(width, 120.f * games + 36.f * (games - 1) + 48.f);
        const bool wider = width > o.popup->screenWidth;
        EXPECT_EQ(wider, games == 8);
        EXPECT_EQ(o.popup->iconRow->scrollingEnabled, wider);
        const UIRect& row = o.popup->iconRow->Content()->Rect();
        // A row that fits is centred by a pivot and anchor of 0.5. A wider one is pinned at 0, its
        // left edge, so that it starts at the first icon.
        EXPECT_FLOAT_EQ(row.pivot.x, wider ? 0.f : 0.5f);
        EXPECT_FLOAT_EQ(row.anchorMin.x, wider ? 0.f : 0.5f);
        if (wider) {
            // Choosing the last game must bring the row to its right end, a normalized position of
            // 1.
            SocialWorld::Click(&o.popup->icons[games - 1]->GetNode());
            o.w.Run(0.8);
            EXPECT_NEAR(o.popup->iconRow->NormalizedPosition().x, 1.f, 1e-3) << "the row follows the carousel";
        }
    }
}

TEST(PopupMoregamesTest, DownloadOpensTheGamesStorePageOrItsLinkWhenItHasNoPackage) {
    MoregameData data;
    // One game for each case: a package wins over a link, an empty package falls back to the link,
    // and a package with a space and an ampersand must be escaped as %20 and %26 to stay a single
    // query value.
    data.list_game = {Game("com.example.pets", "https://links.example.com/pets"), Game("", "https://links.example.com/cakes"),
                      Game("a b&c", "")};
    Opened o;
    o.Open(data);
    const std::vector<std::string> expected = {"https://store.example.com/details?id=com.example.pets",
                                               "https://links.example.com/cakes",
                                               "https://store.example.com/details?id=a%20b%26c"};
    for (int page = 0; page < 3; ++page) {
        o.popup->GotoPanel(page);
        // The button acts for the current page, so the move has to finish before the click.
        o.w.Run(0.5);
        SocialWorld::Click(&o.popup->btnDownload->GetNode());
    }
    // The device keeps the opened addresses in order, so this one comparison checks all three
    // pages and that each click opened exactly one.
    EXPECT_EQ(o.w.GetDevice().openedUrls, expected);
}

TEST(PopupMoregamesTest, TheCloseButtonAndTheBackKeyCloseIt) {
    // Each way of closing gets its own world, so the second pass does not start from a popup that
    // was already closed.
    for (bool back : {false, true}) {
        Opened o;
        o.w.TutorialDone();
        o.Open(Catalogue(0, 2));
        if (back)
            o.w.Back();
        else
            SocialWorld::Click(&o.popup->btnClose->GetNode());
        o.w.Run(0.5);
        EXPECT_FALSE(SocialWorld::Shown(&o.popup->GetNode())) << (back ? "back key" : "close button");
        EXPECT_FALSE(SocialWorld::Shown(o.w.ui->popupExitGame)) << "the back key closed only the popup";
    }
}

}  // namespace
}  // namespace vestara
