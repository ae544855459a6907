// The no-network notice says which trouble it is each time it shows, with its icon at the icon's
// own size, and its button closes it.
#include "game/menu/OfflinePopup.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/menu/MenuTestSupport.h"

namespace vestara {
namespace {

using testing::MenuWorld;

// Shows the same notice on the real home screen three times, with the network reachable, gone and
// reachable again, and compares its title, text and icon after each showing.
TEST(OfflinePopupTest, ItSaysWhetherTheServersOrTheConnectionFailedEachTimeItShows) {
    MenuWorld w;
    w.OpenMenu();
    Node* popup = w.Find("offlinePopup");
    OfflinePopup* offline = popup->Get<OfflinePopup>();
    ASSERT_NE(offline, nullptr);
    struct Row {
        Reachability network;
        const char *title, *text, *icon;
    };
    // The first row comes back as the third, so a notice that filled itself only once, or that
    // kept the lost-connection texts after showing them, would fail.
    const Row rows[] = {
        {Reachability::Reachable, OfflinePopup::kErrorTitle, OfflinePopup::kErrorText, OfflinePopup::kErrorIcon},
        {Reachability::None, OfflinePopup::kLostTitle, OfflinePopup::kLostText, OfflinePopup::kLostIcon},
        {Reachability::Reachable, OfflinePopup::kErrorTitle, OfflinePopup::kErrorText, OfflinePopup::kErrorIcon},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // Reachability is set before ShowPanel, and each round ends with the notice closed, so the
        // next ShowPanel opens it afresh instead of finding it still up.
        w.GetDevice().reachability = row.network;
        w.ui->ShowPanel(*popup);
        w.Run(0.5);
        EXPECT_EQ(offline->title->text, row.title);
        EXPECT_EQ(offline->txtContent->text, row.text);
        ASSERT_TRUE(offline->icon->sprite);
        EXPECT_EQ(offline->icon->sprite->Name(), row.icon);
        const Vec2 size = offline->icon->GetNode().Rect().sizeDelta;
        EXPECT_EQ(size.x, offline->icon->sprite->PixelRect().w);
        EXPECT_EQ(size.y, offline->icon->sprite->PixelRect().h);
        MenuWorld::Click(&offline->btnOk->GetNode());
        w.Run(0.5);
        EXPECT_FALSE(MenuWorld::Shown(popup));
    }
}

}  // namespace
}  // namespace vestara
