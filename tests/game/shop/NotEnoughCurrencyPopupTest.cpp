// The short-of-currency hint built from its own prefab: the texts of each currency, as written,
// and its OK button, which closes it once.
#include "game/shop/NotEnoughCurrencyPopup.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/match/ScreenTestSupport.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

TEST(NotEnoughCurrencyPopupTest, EachCurrencyHasItsTexts) {
    ScreenWorld w;
    // The popup's prefab is placed under a bare node, so no shop is needed to test it.
    Node* node = w.prefabs.Instantiate(NotEnoughCurrencyPopup::kPrefab, w.runtime.CreateNode("screen"));
    ASSERT_NE(node, nullptr);
    NotEnoughCurrencyPopup* popup = NotEnoughCurrencyPopup::Attach(*node);
    ASSERT_NE(popup, nullptr);
    struct Row {
        const char* type;
        const char* title;
        const char* content;
        bool cashPicture;
    };
    const Row rows[] = {
        {"SOFT", "Need more cash?", "Win more games to earn more cash", true},
        {"HARD", "Need more gems?", "Complete daily tasks to earn more gems!", false},
        {"CASH", "Need more gems?", "Complete daily tasks to earn more gems!", false},  // only "SOFT" is cash
        {"", "Need more gems?", "Complete daily tasks to earn more gems!", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // All rows share one popup, so Init has to set both pictures every time: the "SOFT" row
        // leaves the cash picture on, and the "HARD" row passes only if Init also turns it off.
        popup->Init(row.type);
        EXPECT_EQ(popup->txtTitle->text, row.title);
        EXPECT_EQ(popup->txtContent->text, row.content);
        EXPECT_EQ(popup->imgCash->ActiveSelf(), row.cashPicture);
        EXPECT_EQ(popup->imgGem->ActiveSelf(), !row.cashPicture);
    }

    popup->Open("SOFT");
    w.Run(1);
    ASSERT_TRUE(popup->IsOpen());
    // Counted after the popup has opened, so the check below measures only what the clicks add.
    const size_t before = w.Played("close_popup");
    popup->btnOk->Click();
    // The second click comes before another frame has run, so the popup must ignore it by itself
    // and cannot rely on its node being inactive by then.
    popup->btnOk->Click();
    w.Run(1);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(w.Played("close_popup"), before + 1) << "closed once";
}

}  // namespace
}  // namespace vestara
