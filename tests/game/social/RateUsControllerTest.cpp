// The rate-us prompt on the real screens: its chain in the match (the events of each step, the
// store page, the feedback step reaching customer care), a button acting once, and the settings'
// rating entry on the home screen.
#include "game/social/RateUsController.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Device.h"
#include "game/social/CustomerCareBridge.h"
#include "game/social/SocialTestSupport.h"
#include "game/social/StoreLink.h"

namespace vestara {
namespace {

using testing::SocialWorld;

// Plays the prompt in SocialWorld's scenes and judges it by what it leaves behind: nodes shown,
// addresses the device opened, the customer care form, and the analytics events picked out by
// RateEvents. That helper keeps the logged order, so comparing its result checks the sequence of
// steps as well as their names. The tests with a world open a scene first and only then read
// RateUsController::instance. Between clicks they call Run, so that the popups can change over.
// The last test needs no world, because StoreLink::AppPage works on plain strings.
std::vector<std::string> RateEvents(const SocialWorld& w) {
    std::vector<std::string> names;
    // With a start position of 0, rfind can match only at index 0, so this is a prefix test.
    // Events logged by the scenes under other names drop out of the comparison.
    for (const auto& e : w.analytics.events)
        if (e.name.rfind("rate_", 0) == 0) names.push_back(e.name);
    return names;
}

TEST(RateUsControllerTest, InTheMatchTheChainLeadsToTheStorePageOrToCustomerCare) {
    // Two answers times two follow-ups. btnLater and btnClose add no event of their own, so those
    // lists end at the first answer.
    const struct {
        const char* answer;  // the first step's button, then the second step's
        const char* then;
        std::vector<std::string> events;
        bool storeOpened, formOpened;
    } rows[] = {
        {"btnYes", "btnRate", {"rate_show_do_you_like", "rate_yes_like", "rate_5star"}, true, false},
        {"btnYes", "btnLater", {"rate_show_do_you_like", "rate_yes_like"}, false, false},
        {"btnNo", "btnSend", {"rate_show_do_you_like", "rate_no_like", "rate_send_feedback"}, false, true},
        {"btnNo", "btnClose", {"rate_show_do_you_like", "rate_no_like"}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.answer) + " then " + row.then);
        // A new world for each row, so that events and opened addresses of one row cannot count in
        // the next.
        SocialWorld w;
        w.OpenMatch();
        RateUsController* rate = RateUsController::instance;
        ASSERT_NE(rate, nullptr);
        rate->ShowRateUs();
        w.Run(0.5);
        ASSERT_TRUE(SocialWorld::Shown(rate->popupRateStep1));
        // The first answer decides which popup follows, and row.then is looked up below that
        // popup: btnRate or btnLater in popupRateStep2, btnSend or btnClose in popupFeedback.
        Node* second = std::string(row.answer) == "btnYes" ? rate->popupRateStep2 : rate->popupFeedback;
        SocialWorld::Click(rate->popupRateStep1->Find(row.answer));
        w.Run(0.7);
        EXPECT_FALSE(SocialWorld::Shown(rate->popupRateStep1));
        ASSERT_TRUE(SocialWorld::Shown(second));
        SocialWorld::Click(second->Find(row.then));
        w.Run(0.5);
        EXPECT_FALSE(SocialWorld::Shown(&rate->GetNode())) << "the prompt is over";
        EXPECT_EQ(RateEvents(w), row.events);
        const std::vector<std::string> store{"https://store.example.com/details?id=com.vestara.game"};
        // Whole lists are compared, so a page opened twice fails just as a missing one does.
        EXPECT_EQ(w.GetDevice().openedUrls, row.storeOpened ? store : std::vector<std::string>{});
        CustomerCareBridge* care = CustomerCareBridge::instance;
        ASSERT_NE(care, nullptr);
        // The bridge must exist in each row, but its form only after btnSend.
        EXPECT_EQ(care->Form() != nullptr, row.formOpened);
    }
}

TEST(RateUsControllerTest, AnAnswerActsOnceHoweverOftenItIsTapped) {
    SocialWorld w;
    w.OpenMatch();
    RateUsController* rate = RateUsController::instance;
    rate->ShowRateUs();
    w.Run(0.5);
    // No frame runs between these three clicks. The first one has to win: a second rate_yes_like
    // or a rate_no_like would break the exact list below.
    SocialWorld::Click(&rate->btnYes->GetNode());
    SocialWorld::Click(&rate->btnYes->GetNode());
    SocialWorld::Click(&rate->btnNo->GetNode());
    w.Run(0.7);
    SocialWorld::Click(&rate->btnRate->GetNode());
    SocialWorld::Click(&rate->btnRate->GetNode());
    w.Run(0.5);
    EXPECT_EQ(RateEvents(w), (std::vector<std::string>{"rate_show_do_you_like", "rate_yes_like", "rate_5star"}));
    EXPECT_EQ(w.GetDevice().openedUrls.size(), 1u);
    EXPECT_FALSE(SocialWorld::Shown(rate->popupFeedback));
}

TEST(RateUsControllerTest, TheSettingsRatingEntryOpensTheRatingStepAndLogsItsOwnEvent) {
    SocialWorld w;
    w.OpenMenu();
    RateUsController* rate = RateUsController::instance;
    ASSERT_NE(rate, nullptr);
    // A full second passes, so a prompt that opened by itself after a short delay would be
    // noticed.
    w.Run(1);
    EXPECT_FALSE(SocialWorld::Shown(&rate->GetNode())) << "on the home screen it waits for its entry";
    w.ui->ShowPanel(*w.Find("settingPanel"));
    w.Run(0.5);
    SocialWorld::Click(w.Find("settingPanel/content/btnRate"));
    w.Run(0.5);
    EXPECT_FALSE(SocialWorld::Shown(w.Find("settingPanel")));
    // The entry skips the first question, which is why no rate_show_do_you_like is expected below.
    ASSERT_TRUE(SocialWorld::Shown(rate->popupRateStep2));
    SocialWorld::Click(&rate->btnRate->GetNode());
    w.Run(0.5);
    // The same btnRate logs rate_5star when reached through the match's chain; here the way in
    // changes the name.
    EXPECT_EQ(RateEvents(w), (std::vector<std::string>{"rate_5star_setting"}));
    EXPECT_EQ(w.GetDevice().openedUrls, (std::vector<std::string>{"https://store.example.com/details?id=com.vestara.game"}));
    EXPECT_FALSE(SocialWorld::Shown(&rate->GetNode()));
}

TEST(RateUsControllerTest, TheStorePageCarriesThePackageNameEncoded) {
    // Reserved characters in the package must not act as part of the address: a raw & would start
    // another parameter, and a raw # would cut off the &hl=en after it. So "a&b=c d" becomes
    // a%26b%3Dc%20d, while dots stay as they are.
    const struct {
        const char* templ;
        const char* package;
        const char* page;
    } rows[] = {
        {"https://s.example/details?id={id}", "com.vestara.game", "https://s.example/details?id=com.vestara.game"},
        {"https://s.example/details?id={id}", "a&b=c d", "https://s.example/details?id=a%26b%3Dc%20d"},
        {"https://s.example/details?id={id}&hl=en", "x#y", "https://s.example/details?id=x%23y&hl=en"},
        {"https://s.example/details", "com.vestara.game", ""},  // no place for the package
        {"javascript:alert({id})", "x", ""},
    };
    // An empty result means there is no page to open. The last template does hold {id} and is
    // still turned down.
    for (const auto& row : rows) EXPECT_EQ(StoreLink::AppPage(row.templ, row.package), row.page) << row.templ << " " << row.package;
}

}  // namespace
}  // namespace vestara
