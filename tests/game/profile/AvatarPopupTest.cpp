// The avatar grid: which avatars are free, which one an ad unlocks and which stay locked, by the
// player's level and the avatars unlocked by ad (unlock lists shorter than the avatars and saved
// indexes out of range fall back); a pick is saved and shown on the home screen.
#include "game/profile/AvatarPopup.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/RecyclingList.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/common/ToolTips.h"
#include "game/menu/MenuTestSupport.h"
#include "game/shell/HomeTopBar.h"

namespace vestara {
namespace {

using testing::MenuWorld;
using S = AvatarStatus;

// Unlock level of each avatar by index, 31 in ascending order: avatars 0 and 1 need level 0,
// avatars 2 and 3 level 7, the last one level 138.
const std::vector<int32_t> kDefault = {0, 0, 7, 7, 10, 10, 20, 20, 26, 26, 37, 37, 44, 44, 53, 53,
                                       63, 63, 72, 72, 82, 82, 90, 90, 99, 99, 109, 109, 121, 128, 138};

TEST(AvatarPopupTest, StatusesFollowTheLevelAndTheAdUnlocks) {
    struct Row {
        const char* name;
        std::vector<int32_t> levels;
        size_t count;
        // byAd is the index of the avatar unlocked by ad, not a count: 2 frees avatar 2, the
        // third, while 0 adds nothing because avatar 0 is free anyway.
        int32_t level, byAd;
        std::vector<S> first;  // the first statuses
    };
    // One avatar at a time is offered for an ad, the first one still closed. At level 7 avatars 0
    // to 3 are free, so avatar 4, which needs level 10, is next. With the list {0} avatars 1 and 2
    // have no level at all, so even level 50 leaves avatar 1 waiting for an ad.
    const Row rows[] = {
        {"level 0: two free, the third by ad", kDefault, 31, 0, 0, {S::unlock, S::unlock, S::nextUnlock, S::lockavatar}},
        {"the third unlocked by ad: the fourth next", kDefault, 31, 0, 2, {S::unlock, S::unlock, S::unlock, S::nextUnlock}},
        {"level 7", kDefault, 31, 7, 0, {S::unlock, S::unlock, S::unlock, S::unlock, S::nextUnlock}},
        {"a first level above the player's: avatar 0 stays free", {3, 5}, 3, 0, 0, {S::unlock, S::nextUnlock, S::lockavatar}},
        {"a short list: the avatars past it only by ad", {0}, 3, 50, 0, {S::unlock, S::nextUnlock, S::lockavatar}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto statuses = AvatarPopup::Statuses(row.levels, row.count, row.level, row.byAd);
        ASSERT_EQ(statuses.size(), row.count);
        // Rows list just the leading statuses, so the result is cut to that length before
        // comparing; its full size has to be checked first, as the cut hides it.
        statuses.resize(row.first.size());
        EXPECT_EQ(statuses, row.first);
    }
    // 138 equals the last entry, which also proves that reaching a level exactly is enough.
    const auto all = AvatarPopup::Statuses(kDefault, 31, 138, 0);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](S s) { return s == S::unlock; })) << "at the last level all are free";
}

struct Avatars {
    // The level is saved before the menu opens, and the popup pointer is taken afterwards, once
    // the menu has been built.
    explicit Avatars(int32_t level) {
        w.TutorialDone();
        w.prefs->SetInt(PrefKeys::kCurLevel, level);
        w.OpenMenu();
        popup = AvatarPopup::instance;
    }
    // Gives null when the list holds no cell for that avatar, so a test should check the result
    // before using it.
    AvatarElement* Element(int id) {
        Node* cell = popup->avatarGroup->CellFor(id);
        return cell ? cell->Get<AvatarElement>() : nullptr;
    }
    MenuWorld w;
    AvatarPopup* popup = nullptr;
};

TEST(AvatarPopupTest, TheTextTellsTheNextUnlockLevel) {
    struct Row {
        int32_t level, byAd;
        bool shown;
        const char* text;
    };
    // An ad unlock does not move the text: with avatar 2 opened by ad, avatar 3 still waits for
    // level 7. At level 12 the next higher step is 20, and at 138 nothing is left, so the text is
    // hidden and its content is not compared.
    const Row rows[] = {{0, 0, true, "Next avatar unlock at 7"}, {0, 2, true, "Next avatar unlock at 7"},
                        {12, 0, true, "Next avatar unlock at 20"}, {138, 0, false, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        Avatars a(row.level);
        // Must be saved before Open, so that the statuses and the text are built from it.
        a.w.prefs->SetInt(AvatarPopup::kSaveAvatarUnlockKey, row.byAd);
        a.popup->Open();
        a.w.Run(0.5);
        EXPECT_EQ(a.popup->description->GetNode().ActiveSelf(), row.shown);
        if (row.shown) EXPECT_EQ(a.popup->description->text, row.text);
    }
}

TEST(AvatarPopupTest, APickIsSavedAndShownOnTheHomeScreenAndLockedOnesAreRefused) {
    Avatars a(0);
    a.popup->Open();
    a.w.Run(0.5);
    ASSERT_NE(a.Element(1), nullptr);
    MenuWorld::Click(&a.Element(1)->GetNode());
    EXPECT_EQ(a.w.prefs->GetInt(PrefKeys::kAvatarId), 1);
    auto* top = a.w.Find("panelSafe")->Get<HomeTopBar>();
    ASSERT_NE(top, nullptr);
    // The top bar has to change at once, without the popup being closed or the menu reopened.
    EXPECT_EQ(top->playerAvatar->sprite, GameManager::instance->sampleAvatars[1]);
    EXPECT_EQ(a.Element(1)->border->color, (Color{0.6886792f, 0.02273942f, 0.5877466f, 1}));

    // At level 0 avatar 2 is the one on offer, so avatar 3 is fully locked and the earlier pick
    // has to survive the tap.
    MenuWorld::Click(&a.Element(3)->GetNode());  // locked
    EXPECT_EQ(a.w.prefs->GetInt(PrefKeys::kAvatarId), 1);
}

TEST(AvatarPopupTest, SavedIndexesOutOfRangeFallBackToAvatarZero) {
    Avatars a(0);
    // 999 lies past the last avatar and -4 below the first; each is handled on its own, the pick
    // becoming avatar 0 and the ad unlock counting as none, which leaves avatar 2 next.
    a.w.prefs->SetInt(PrefKeys::kAvatarId, 999);
    a.w.prefs->SetInt(AvatarPopup::kSaveAvatarUnlockKey, -4);
    a.popup->Open();
    a.w.Run(0.5);
    EXPECT_EQ(a.popup->selectedId, 0);
    EXPECT_EQ(a.popup->statuses[2], S::nextUnlock);
}

}  // namespace
}  // namespace vestara

namespace vestara {
namespace {

TEST(AvatarPopupTest, TheNextAvatarWithoutAnAdShowsItsHintAndItsAdRewardUnlocksIt) {
    Avatars a(0);
    a.popup->Open();
    a.w.Run(0.5);
    AvatarElement* next = a.Element(2);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->curStatus, S::nextUnlock);
    EXPECT_TRUE(next->imgWatchAd->ActiveSelf());
    MenuWorld::Click(&next->GetNode());  // no ad network here: the hint
    EXPECT_TRUE(next->toolTips->GetNode().ActiveSelf());
    EXPECT_EQ(a.w.prefs->GetInt(PrefKeys::kAvatarId), 0);

    // Called directly, since no ad can play here to give the reward.
    a.popup->DoneWatchVideoUnlockAvatar(2);  // the ad's reward
    EXPECT_EQ(a.w.prefs->GetInt(AvatarPopup::kSaveAvatarUnlockKey), 2);
    EXPECT_EQ(a.w.prefs->GetInt(PrefKeys::kAvatarId), 2) << "and chosen";
    EXPECT_EQ(a.popup->statuses[2], S::unlock);
    // The offer moves on by one avatar, yet the text below keeps level 7, because avatar 3 shares
    // that level with avatar 2.
    EXPECT_EQ(a.popup->statuses[3], S::nextUnlock);
    EXPECT_EQ(a.popup->description->text, "Next avatar unlock at 7");
    EXPECT_EQ(GameManager::instance->playerAvatar, GameManager::instance->sampleAvatars[2]);
}

}  // namespace
}  // namespace vestara
