// The profile panel on the real home screen: opened from the top bar, it shows the wins and the
// matches played; a new name (blanks trimmed, 16 characters at most, counted in characters) is
// saved and shown on the top bar; a name of only blanks is refused with the invalid-name popup.
#include "game/profile/PlayerInfoController.h"

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/UIText.h"
#include "game/common/ButtonBack.h"
#include "game/menu/MenuTestSupport.h"
#include "game/shell/HomeTopBar.h"

namespace vestara {
namespace {

using testing::MenuWorld;

TEST(PlayerInfoControllerTest, NamesAreTrimmedAndCutToSixteenCharacters) {
    EXPECT_EQ(PlayerInfoController::CleanName("  Ada  "), "Ada");
    EXPECT_EQ(PlayerInfoController::CleanName("   "), "");
    EXPECT_EQ(PlayerInfoController::CleanName(""), "");
    EXPECT_EQ(PlayerInfoController::CleanName("abcdefghijklmnopqrst"), "abcdefghijklmnop");
    // Sixteen two-byte characters are kept whole (32 bytes), the seventeenth goes.
    const std::string e = "\xC3\xA9";
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += e;
    EXPECT_EQ(PlayerInfoController::CleanName(seventeen), seventeen.substr(0, 32));
}

struct Profile {
    Profile() {
        w.TutorialDone();
        w.prefs->SetInt(PrefKeys::kCurLevel, 12);
        w.prefs->SetInt(PrefKeys::kNumberMatchPlayedCount, 20);
        w.prefs->SetString(PrefKeys::kPlayerName, "Mia");
        w.OpenMenu();
        info = PlayerInfoController::instance;
        MenuWorld::Click(w.Find("panelSafe/topBar/playerName"));
        w.Run(0.5);
    }
    MenuWorld w;
    PlayerInfoController* info = nullptr;
};

TEST(PlayerInfoControllerTest, TheTopBarOpensThePanelWithTheWinsAndMatches) {
    Profile p;
    ASSERT_NE(p.info, nullptr);
    ASSERT_TRUE(MenuWorld::Shown(&p.info->GetNode()));
    EXPECT_EQ(p.info->winsText->text, "12");
    EXPECT_EQ(p.info->totalText->text, "20");
    EXPECT_EQ(p.info->nameInputField->Text(), "Mia");
    EXPECT_EQ(p.info->nameInputField->characterLimit, 16);
}

TEST(PlayerInfoControllerTest, ARenameIsSavedAndShownAndABlankNameIsRefused) {
    Profile p;
    ASSERT_TRUE(p.info->nameInputField->SubmitText("  Zoe Star "));
    EXPECT_EQ(p.w.prefs->GetString(PrefKeys::kPlayerName), "Zoe Star");
    EXPECT_EQ(GameManager::instance->playerName, "Zoe Star");
    EXPECT_EQ(p.w.Find("panelSafe")->Get<HomeTopBar>()->playerName->text, "Zoe Star");

    ASSERT_TRUE(p.info->nameInputField->SubmitText("    "));
    EXPECT_EQ(p.w.prefs->GetString(PrefKeys::kPlayerName), "Zoe Star");
    EXPECT_EQ(p.info->nameInputField->Text(), "Zoe Star") << "the field shows the name again";
    p.w.Run(0.5);
    EXPECT_TRUE(MenuWorld::Shown(p.info->invalidNamePopup));
    EXPECT_FALSE(p.info->buttonBack->Enabled()) << "the panel's back key steps aside";
    p.w.Back();  // closes the invalid-name popup only
    p.w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(p.info->invalidNamePopup));
    EXPECT_TRUE(MenuWorld::Shown(&p.info->GetNode()));
    EXPECT_TRUE(p.info->buttonBack->Enabled());
    p.w.Back();
    p.w.Run(0.5);
    EXPECT_FALSE(MenuWorld::Shown(&p.info->GetNode()));
}

}  // namespace
}  // namespace vestara
