// Category buttons of both tabs on the real dress-up screen: which buttons a task gets and in what
// order, the lock rule with its texts, and taps on locked and selected buttons.
#include "game/match/TypeController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"
#include "game/match/TypeMakeupController.h"

namespace vestara {
namespace {

using testing::ScreenWorld;

std::vector<int32_t> TypeIds(const ScreenWorld& w, const auto& buttons) {
    std::vector<int32_t> ids;
    for (auto* b : buttons) ids.push_back(w.loader->taskData.types.at(static_cast<size_t>(b->typeIndex)).id);
    return ids;
}

TEST(TypeControllerTest, ButtonsFollowTheTaskFilterInButtonOrder) {
    struct Case {
        const char* name;
        std::vector<int32_t> removed;  // type ids taken out of the task's filter
        std::vector<int32_t> clothing, makeup;
    };
    // Task 2381 offers dress 1, top 2, hair 10, bottom 3, shoes 4 and lips 12, lens 11, eyes 33;
    // the buttons go by order_num (dress 1, top 2, hair 3, bottom 4, shoes 5; lips 30, lens 31, eyes 32).
    const Case cases[] = {
        {"whole task", {}, {1, 2, 10, 3, 4}, {12, 11, 33}},
        {"no hair", {10}, {1, 2, 3, 4}, {12, 11, 33}},
        {"no make-up", {12, 11, 33}, {1, 2, 10, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(2381, [&] {
            auto& filter = w.loader->task.filter_types;
            for (int32_t id : c.removed) filter.erase(std::remove(filter.begin(), filter.end(), id), filter.end());
        });
        EXPECT_EQ(TypeIds(w, w.ui->typeButton), c.clothing);
        EXPECT_EQ(TypeIds(w, w.ui->typeMakeupButton), c.makeup);
        if (!c.removed.empty() && c.removed[0] == 10) {
            EXPECT_EQ(w.Clothing(TypeIndex::Hair), nullptr);
        }
    }
}

// Task 21 offers 14 clothing categories: more than the column shows at once.
TEST(TypeControllerTest, ALongCategoryColumnScrollsToItsLastButton) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(21);
    w.Run(6);
    w.CloseTaskPopup();
    ASSERT_EQ(w.ui->typeButton.size(), 14u);
    auto* scroll = w.ui->clothesTypeRow->Get<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    Node* last = &w.ui->typeButton.back()->GetNode();
    const Rect view = w.ui->clothesTypeRow->ScreenRect();
    ASSERT_GT(last->ScreenRect().y + last->ScreenRect().h, view.y + view.h) << "the last button starts out of view";

    // A finger drags the column up by far more than it holds.
    Input& input = w.runtime.GetInput();
    Vec2 at{view.x + view.w / 2, view.y + view.h - 40};
    input.QueuePointerDown(at);
    w.Run(ScreenWorld::kFrame);
    for (int i = 0; i < 30; ++i) {
        at.y -= 40;
        input.QueuePointerMove(at);
        w.Run(ScreenWorld::kFrame);
    }
    input.QueuePointerUp(at);
    w.Run(1);
    const Rect lastNow = last->ScreenRect();
    EXPECT_LE(lastNow.y + lastNow.h, view.y + view.h + 1) << "the last button came into view";
    EXPECT_GE(lastNow.y, view.y - 1);

    // The button that came into view (props, open from the start) takes a tap.
    TypeController* c = w.ui->typeButton.back();
    ASSERT_EQ(c->typeIndex, TypeIndex::Ballon);
    const Vec2 centre = last->ScreenCentre();
    input.QueuePointerDown(centre);
    w.Run(ScreenWorld::kFrame);
    input.QueuePointerUp(centre);
    w.Run(1);
    EXPECT_EQ(c->status, TypeController::kSelected);
    EXPECT_EQ(ItemController::instance->typeIndex, TypeIndex::Ballon);
}

TEST(TypeControllerTest, ACategoryOpensAtItsLevelRowsTrophies) {
    struct Case {
        int32_t trophies;
        bool locked;
    };
    for (const Case c : {Case{9, true}, Case{10, false}}) {
        SCOPED_TRACE(c.trophies);
        ScreenWorld w;
        w.TutorialDone(true);
        w.Trophies(c.trophies);
        // Hair and lips open at a row of their own that needs 10 trophies.
        w.Open(2381, [&] {
            w.remote->groupTypeLevelData[99] = GroupTypeLevel{99, "ten", 10};
            w.loader->taskData.types.at(TypeIndex::Hair).lv_unlock_id = 99;
            w.loader->taskData.types.at(TypeIndex::Lips).lv_unlock_id = 99;
        });
        TypeController* hair = w.Clothing(TypeIndex::Hair);
        TypeMakeupController* lips = w.Makeup(TypeIndex::Lips);
        ASSERT_TRUE(hair && lips);
        EXPECT_EQ(hair->status == TypeController::kLocked, c.locked);
        EXPECT_EQ(lips->status == TypeMakeupController::kLocked, c.locked);
        EXPECT_EQ(hair->lock->ActiveSelf(), c.locked);
        EXPECT_EQ(lips->icon->color.a, c.locked ? 0.5f : 1.0f);
        if (c.locked) {
            EXPECT_EQ(hair->lock->FindDeep("txtLock")->Get<UIText>()->text, "Earn 10 trophies to get this category.");
            EXPECT_EQ(hair->lock->FindDeep("txtLabel")->Get<UIText>()->text, "Hairs");
            EXPECT_EQ(lips->lock->FindDeep("txtLabel")->Get<UIText>()->text, "Lips");
            EXPECT_EQ(hair->lock->FindDeep("txtLevel")->Get<UIText>()->text, "10");
            // What the locked buttons show reads on a phone (20 design pixels are 12 on a
            // 375-point screen) and lies inside the button.
            for (Node* button : {&hair->GetNode(), &lips->GetNode()}) {
                std::vector<UIText*> texts;
                button->GetInChildren(texts);
                const Rect frame = button->ScreenRect();
                for (UIText* t : texts) {
                    if (!t->GetNode().ActiveInHierarchy()) continue;
                    SCOPED_TRACE(t->GetNode().Path());
                    EXPECT_GE(t->fontSize, 20);
                    const Rect r = t->GetNode().ScreenRect();
                    EXPECT_GE(r.x, frame.x);
                    EXPECT_LE(r.x + r.w, frame.x + frame.w);
                    EXPECT_GE(r.y, frame.y);
                    EXPECT_LE(r.y + r.h, frame.y + frame.h);
                }
            }
        }

        // A tap on the locked button selects nothing and opens the hint that says why, beside the
        // button; an open one becomes the category.
        const int before = ItemController::instance->typeIndex;
        const size_t sounds = w.Played("tap_category");
        ScreenWorld::Tap(&hair->GetNode());
        w.Run(0.5);
        EXPECT_EQ(hair->status, c.locked ? TypeController::kLocked : TypeController::kSelected);
        EXPECT_EQ(ItemController::instance->typeIndex, c.locked ? before : TypeIndex::Hair);
        EXPECT_EQ(w.Played("tap_category"), sounds + (c.locked ? 0 : 1));
        Node* hint = w.ui->lockTypeToolTips;
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->ActiveInHierarchy(), c.locked);
        if (c.locked) {
            EXPECT_EQ(hint->FindDeep("txtTitle")->Get<UIText>()->text, "Hairs");
            EXPECT_EQ(hint->FindDeep("txtToolTip")->Get<UIText>()->text, "Earn 10 trophies to get this category.");
            const Rect r = hint->ScreenRect(), b = hair->GetNode().ScreenRect();
            EXPECT_LE(r.x + r.w, b.x) << "left of the button";
            EXPECT_GE(r.x, 0);
            EXPECT_LT(r.y, b.y + b.h);
            EXPECT_GT(r.y + r.h, b.y);
            // The next touch anywhere closes it.
            w.runtime.GetInput().QueuePointerDown({100, 100});
            w.runtime.GetInput().QueuePointerUp({100, 100});
            w.Run(0.5);
            EXPECT_FALSE(hint->ActiveInHierarchy());

            // The make-up row's hint opens above its button (the tab shown as the face view does).
            w.ui->makeupTab->SetActive(true);
            ScreenWorld::Tap(&lips->GetNode());
            w.Run(0.5);
            EXPECT_EQ(lips->status, TypeMakeupController::kLocked);
            ASSERT_TRUE(hint->ActiveInHierarchy());
            EXPECT_EQ(hint->FindDeep("txtTitle")->Get<UIText>()->text, "Lips");
            EXPECT_LE(hint->ScreenRect().y + hint->ScreenRect().h, lips->GetNode().ScreenRect().y) << "above the button";
        }
    }
}

TEST(TypeControllerTest, TappingTheSelectedButtonAgainDoesNothing) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Open(2381);
    w.Run(6);  // the intro selects the first category (the dress)
    TypeController* dress = w.Clothing(TypeIndex::DressSet);
    TypeController* top = w.Clothing(TypeIndex::Top);
    ASSERT_TRUE(dress && top);
    ASSERT_EQ(dress->status, TypeController::kSelected);

    ScreenWorld::Tap(&top->GetNode());
    w.Run(1);
    EXPECT_EQ(top->status, TypeController::kSelected);
    EXPECT_EQ(dress->status, TypeController::kNotSelected);  // the tab's other selection let go
    EXPECT_EQ(w.Played("tap_category"), 1u);

    // Again, with a buy offer open: a tap that went through would close it.
    Item offer;
    offer.id = 77;
    offer.price = 10;
    offer.price_unit = "1";
    w.ui->ShowComfirmBuyPopup(0, offer);
    w.Run(1);
    const size_t closes = w.Played("close_popup");
    ScreenWorld::Tap(&top->GetNode());
    w.Run(1);
    EXPECT_EQ(top->status, TypeController::kSelected);
    EXPECT_EQ(w.Played("tap_category"), 1u);
    EXPECT_EQ(w.Played("close_popup"), closes);
    EXPECT_FALSE(w.ui->btnSubmit->ActiveSelf());
}

}  // namespace
}  // namespace vestara
