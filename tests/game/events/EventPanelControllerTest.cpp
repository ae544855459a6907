// The event panel on the real home screen: what the bottom area offers in each situation, the
// join and its shortfalls (free cash, the shop), nothing taken when the player lacks the price,
// and the way back to the panel after an event match.
#include "game/events/EventPanelController.h"

#include <functional>

#include <gtest/gtest.h>

#include "../menu/MenuTestSupport.h"
#include "engine/UIText.h"
#include "game/daily/PopupFreeCash.h"
#include "game/events/EventMenuController.h"
#include "game/events/EventModeController.h"

namespace vestara::testing {
namespace {

// The device clock and the server time given to the world are the same instant, so the countdown
// texts do not depend on which of them is read.
constexpr int64_t kNow = MenuWorld::kDeviceUtc;
const std::string kContent = "eventMenu/eventPanel/content/";

// A running event, one day from either end. The join price is 300 and the fee for a match is 50.
EventModel Event(int32_t id) {
    EventModel e;
    e.event_id = id;
    e.name = "Event " + std::to_string(id);
    e.topic_id = 3;
    e.start_date = static_cast<int32_t>(kNow - 86400);
    e.end_date = static_cast<int32_t>(kNow + 86400);
    e.bg_color = "#336699";
    // Despite its name, this price is taken from the soft currency: joining with 500 cash leaves
    // 200. The price in gems is unlock_by_ticket.
    e.unlock_by_gem = 300;
    e.entry_fee_gem = 50;
    e.countries = {"ALL"};
    e.rewards = {{1, 1, 1000, 20}, {2, 2, 700, 10}};
    return e;
}

class PanelWorld {
public:
    // beforeMenu runs once the game has booted, before the home screen opens.
    explicit PanelWorld(const std::function<void(MenuWorld&)>& beforeMenu = {}) {
        w.Boot();
        w.TutorialDone();
        // The time is known before the home screen opens, so the event code does not start without
        // it.
        w.ServerTime(kNow);
        // The topic's catalogue is on the device, so the panel needs no download.
        auto text = w.assets.ReadText("topic_3");
        EXPECT_TRUE(text);
        if (text) w.files.WriteAtomic(FileRoot::Cache, "topic_3.json", *text);
        // The hook runs while there is no home screen yet, so it can set state that the screen
        // reads as it opens.
        if (beforeMenu) beforeMenu(w);
        w.OpenMenu();
        // The instance is read only after OpenMenu, since it belongs to the home screen.
        host = EventMenuController::instance;
        // A constructor cannot use ASSERT, which returns from the function. A missing host is
        // recorded as a failure and panel stays null.
        EXPECT_NE(host, nullptr);
        if (host) panel = host->eventPanel;
    }
    // Needs a host. The frames afterwards give the panel time to open before anything is read from
    // it.
    void Open(const EventModel& e) {
        host->ShowEventPanel(e);
        w.Run(0.6);
    }
    bool Shown(const std::string& path) { return MenuWorld::Shown(w.Find(kContent + path)); }

    MenuWorld w;
    EventMenuController* host = nullptr;
    EventPanelController* panel = nullptr;
};

TEST(EventPanelControllerTest, TheBottomAreaFollowsTheSituation) {
    // Each row has one reason for its block: VIP plays without joining, a level of 2 against a
    // required 5 locks the event, and an ended event shows the notice even to a player who joined.
    struct Case {
        const char* what;
        int vip, level, levelUnlock, ticket;
        bool joined, ended;
        const char* block;
        bool tabs, heading;
    } cases[] = {
        {"not joined", 0, 0, 0, 0, false, false, "joinBlock", false, true},
        {"joined", 0, 0, 0, 0, true, false, "playBlock", true, false},
        {"vip", 1, 0, 0, 0, false, false, "playBlock", true, false},
        {"level too low", 0, 2, 5, 0, false, false, "lockBlock", false, true},
        {"ended", 0, 0, 0, 0, true, true, "endedNotice", true, false},
    };
    for (const auto& c : cases) {
        PanelWorld p;
        ASSERT_NE(p.panel, nullptr);
        EventModel e = Event(101);
        e.vip = c.vip;
        e.level_unlock = c.levelUnlock;
        e.unlock_by_ticket = c.ticket;
        if (c.ended) e.end_date = static_cast<int32_t>(kNow - 60);
        // The level and the join are set before the panel opens, because opening is when it picks
        // its block.
        p.w.prefs->SetInt("cur_level", c.level);
        // JoinFree joins without a price, so the row needs no balance.
        if (c.joined) ASSERT_TRUE(EventModeController::instance->JoinFree(e));
        p.Open(e);
        // Checks all four blocks, not just the expected one, so two blocks shown together fail.
        for (const char* block : {"playBlock", "joinBlock", "endedNotice", "lockBlock"})
            EXPECT_EQ(p.Shown(std::string("functionalButton/") + block), std::string(block) == c.block) << c.what << " " << block;
        // In these rows the tabs and the rewards heading exclude each other: tabs go with playing
        // or an ended event, the heading with joining or a lock.
        EXPECT_EQ(p.Shown("tabGroup"), c.tabs) << c.what;
        EXPECT_EQ(p.Shown("rewardsTitle"), c.heading) << c.what;
        EXPECT_FALSE(p.Shown("downloadButton")) << c.what;
        if (std::string(c.block) == "lockBlock")
            EXPECT_EQ(p.panel->lockText->text, "Reach 5        to unlock this event") << c.what;
        if (c.ended) EXPECT_EQ(p.panel->endInText->text, "This event has ended.") << c.what;
        else EXPECT_EQ(p.panel->endInText->text, "Ends in: 01d 00h 00m") << c.what;
    }
}

TEST(EventPanelControllerTest, TheJoinPriceIsInGemsWhenTheEventAsksForGems) {
    PanelWorld p;
    EventModel e = Event(101);
    // The soft price of 300 from Event() is still set, so this shows that the price in gems takes
    // precedence: the text reads 5 and only the hard currency icon is visible.
    e.unlock_by_ticket = 5;
    p.Open(e);
    EXPECT_EQ(p.panel->unlockPriceText->text, "5");
    EXPECT_TRUE(MenuWorld::Shown(p.panel->objUnlockHardPriceIcon));
    EXPECT_FALSE(MenuWorld::Shown(p.panel->objUnlockSoftPriceIcon));
}

TEST(EventPanelControllerTest, JoiningTakesThePriceOnceAndAShortfallTakesNothing) {
    PanelWorld p;
    GameManager* profile = GameManager::instance;
    ASSERT_NE(profile, nullptr);
    p.w.prefs->SetInt("cur_cash", 100);
    // The balance is held by the profile, so a value written straight to the prefs counts only
    // after GetValue reads it again. The second half of the test does the same.
    profile->GetValue();
    EventModel e = Event(101);
    p.Open(e);
    // 100 cash against a price of 300: the click must leave both the balance and the join alone
    // and offer free cash instead.
    p.panel->UnlockEventClick();
    p.w.Run(0.6);
    EXPECT_EQ(profile->Balance(Currency::Soft), 100) << "too little cash: nothing taken";
    EXPECT_TRUE(p.host->popupFreeCash->IsOpen());
    EXPECT_FALSE(EventModeController::instance->IsJoined(101));
    // The popup is closed and given time to go, so the second attempt starts from the plain panel.
    p.host->popupFreeCash->Close();
    p.w.Run(0.5);

    p.w.prefs->SetInt("cur_cash", 500);
    profile->GetValue();
    p.panel->UnlockEventClick();
    // The second click comes with no frame in between, before the panel can redraw. The event is
    // joined by then, so the balance stays at 500 - 300 = 200.
    p.panel->UnlockEventClick();
    EXPECT_EQ(profile->Balance(Currency::Soft), 200) << "paid once";
    EXPECT_TRUE(EventModeController::instance->IsJoined(101));
    p.w.Run(0.5);
    EXPECT_TRUE(p.Shown("functionalButton/playBlock"));
    EXPECT_TRUE(p.Shown("tabGroup"));
    // The join price and the match fee are separate: after paying 300 to join, the play button
    // still asks for the entry fee of 50.
    EXPECT_TRUE(p.Shown("functionalButton/playBlock/btnPlay/boxPlayPrice"));
    EXPECT_EQ(p.panel->playPriceText->text, "50");
}

TEST(EventPanelControllerTest, AFreeEventHasNoFeeBoxAndNoAdOption) {
    PanelWorld p;
    EventModel e = Event(101);
    e.entry_fee_gem = 0;
    // VIP opens the play block without a join, so the button can be checked with no price
    // involved.
    e.vip = 1;
    p.Open(e);
    EXPECT_TRUE(p.Shown("functionalButton/playBlock/btnPlay"));
    EXPECT_FALSE(p.Shown("functionalButton/playBlock/btnPlay/boxPlayPrice"));
    EXPECT_FALSE(p.Shown("functionalButton/playBlock/adRow"));
}

TEST(EventPanelControllerTest, BackFromAnEventMatchTheEventsPanelOpens) {
    // The home screen opens after an event match: it lands on the event's panel, and the daily
    // popups that open by themselves on entry wait, so nothing covers it.
    const EventModel e = Event(101);
    // The lambda runs inside the constructor, while e is alive, so capturing it by reference is
    // sound. Event and mode must be set there, because the home screen looks at them on opening.
    PanelWorld p([&e](MenuWorld& w) {
        EventModeController::Create(w.runtime)->currentEvent = e;
        w.loader->gameMode = GameMode::Event;
    });
    p.w.menu->AutoOpenEventActivePanel();
    p.w.Run(0.6);
    EXPECT_TRUE(p.panel->IsOpen());
    EXPECT_EQ(p.panel->textTitle->text, "Event 101");
    // The menu state has to follow the panel both ways: Event while it is open and Menu once the
    // back key has closed it.
    EXPECT_EQ(p.w.ui->stateMenu, STATE_MENU::Event);
    for (const char* entryPopup : {"popupDailyLogin", "dailyMissionPanel"})
        EXPECT_FALSE(p.w.Find(entryPopup)->ActiveInHierarchy()) << entryPopup << " opened over the panel";
    p.w.Back();
    p.w.Run(0.6);
    EXPECT_FALSE(p.panel->IsOpen()) << "the back key closes the panel";
    EXPECT_EQ(p.w.ui->stateMenu, STATE_MENU::Menu);
    // Puts the loader back in normal mode, so the event match does not linger as the last mode
    // played.
    p.w.loader->gameMode = GameMode::Normal;
}

}  // namespace
}  // namespace vestara::testing
