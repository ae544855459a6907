// The competitor's outfit: the normal and the sure-win draws over many seeds, the dress-or-top and
// face-mask exclusions, empty lists, scoring at once, drawing the pictures with the masking rules,
// and the layer change of the backdrop and score panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "OutfitTestSupport.h"
#include "engine/Canvas.h"
#include "engine/core/Rng.h"

namespace vestara::testing {
namespace {

// n items of category index with style scores 1..n (ids index-based so they never collide).
std::vector<CatalogueItem> Scored(int index, int n, std::string top = "") {
    std::vector<CatalogueItem> list;
    for (int i = 1; i <= n; ++i) list.push_back({.id = (index + 1) * 1000 + i, .top = top, .score = static_cast<float>(i)});
    return list;
}

class CompetitorDraw : public ::testing::Test {
protected:
    void SetUp() override {
        o.Catalogue({{TypeIndex::DressSet, Scored(0, 4)},
                     {TypeIndex::Top, Scored(1, 3)},
                     {TypeIndex::Bottom, Scored(2, 3)},
                     {TypeIndex::Shoes, Scored(3, 3)},
                     {TypeIndex::Earrings, Scored(4, 3)},
                     {TypeIndex::Bag, {}},  // an empty list
                     {TypeIndex::Blush, Scored(7, 2)},
                     {TypeIndex::Hair, Scored(9, 3)},
                     {TypeIndex::Lips, Scored(11, 3)},
                     {TypeIndex::Facemask, Scored(13, 2)},
                     {TypeIndex::Skin, Scored(29, 3)},
                     {TypeIndex::Hat, Scored(21, 2)},
                     {TypeIndex::Scarf, {}},
                     {TypeIndex::Wings, Scored(25, 2)}});
        o.SetTutorialDone(true);
        // Earrings open at 10 trophies; the player has none.
        o.w.Remote().groupTypeLevelData[TypeAt(TypeIndex::Earrings)] = GroupTypeLevel{TypeAt(TypeIndex::Earrings), "ear", 10};
        o.w.Remote().groupLevelTask[1] = LevelTask{.id = 1, .randomFactor = 0};
        o.Open();
        o.profile->levelTask.randomFactor = 0;
    }

    // A fresh competitor before the draw of one seed.
    void Reset(uint64_t seed, bool sureWin) {
        o.w.runtime.Random().gameplay.Seed(seed);
        o.winRate->isDefinitelyWin = sureWin;
        for (const auto& c : Categories()) o.competitor->items[c.id] = -1;
        for (int i = 0; i <= TypeIndex::Accessory; ++i) {
            o.RivalSlot(i)->GetNode().SetActive(i != TypeIndex::Top && i != TypeIndex::Bottom);
            o.RivalSlot(i)->sprite = nullptr;
        }
        for (SubTypeItem* sub : o.competitor->SubSlots()) sub->spriteRenderer->sprite = nullptr;
        o.score->SetDefaultScores();
        o.score->ApplyFilterScores();
    }

    int Choice(int index) const { return o.competitor->Choice(TypeAt(index)); }
    size_t Count(int index) const { return o.items->itemData.at(TypeAt(index)).size(); }
    bool RivalShown(int index) const { return o.RivalSlot(index)->GetNode().ActiveSelf(); }
    // The competitor's worn item of category index (its choice is checked to be in range).
    const Item& RivalItem(int typeId) const {
        const auto& list = o.items->itemData.at(typeId);
        int32_t choice = o.competitor->Choice(typeId);
        EXPECT_TRUE(choice >= 0 && static_cast<size_t>(choice) < list.size()) << typeId << ": " << choice;
        return list.at(std::clamp<size_t>(choice, 0, list.size() - 1));
    }

    OutfitWorld o;
};

TEST_F(CompetitorDraw, RandomFactorZeroFillsEveryEligibleCategory) {
    const int optional[] = {TypeIndex::Shoes, TypeIndex::Hair, TypeIndex::Skin};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Reset(seed, false);
        o.competitor->RandomItem();
        for (int index : optional) {
            EXPECT_GE(Choice(index), 0) << Categories()[index].name;
            EXPECT_LT(Choice(index), static_cast<int>(Count(index)));
            EXPECT_TRUE(o.RivalSlot(index)->sprite) << Categories()[index].name;
        }
        EXPECT_EQ(Choice(TypeIndex::Earrings), -1) << "a category the player has not opened stays empty";
        for (SubTypeItem* sub : o.competitor->SubSlots()) {
            int32_t choice = o.competitor->Choice(sub->data.id);
            if (choice >= 0 && !o.items->itemData.at(sub->data.id).empty()) {
                EXPECT_TRUE(sub->spriteRenderer->sprite);
            }
            EXPECT_EQ(sub->GetNode().EffectiveAlpha() * sub->spriteRenderer->color.a, 1)
                << "the accessories show with the rest of the look";
        }
        // A face mask, or lips and blush.
        const bool mask = Choice(TypeIndex::Facemask) >= 0;
        EXPECT_EQ(Choice(TypeIndex::Lips) >= 0, !mask);
        EXPECT_EQ(Choice(TypeIndex::Blush) >= 0, !mask);
        EXPECT_EQ(RivalShown(TypeIndex::Facemask), mask);
        EXPECT_EQ(RivalShown(TypeIndex::Lips), !mask);
    }
}

TEST_F(CompetitorDraw, EmptyListsAreNeverWornNorScored) {
    o.w.Remote().groupLevelTask[1].randomFactor = 0.5f;
    o.profile->levelTask.randomFactor = 0.5f;
    const float bagDefault = o.RivalScore(TypeIndex::Bag);
    for (bool sureWin : {false, true}) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(seed);
            Reset(seed, sureWin);
            o.competitor->RandomItem();
            EXPECT_FALSE(o.RivalSlot(TypeIndex::Bag)->sprite);
            EXPECT_EQ(o.RivalScore(TypeIndex::Bag), bagDefault);
            EXPECT_FALSE(o.RivalSlot(TypeIndex::Necklace)->sprite) << "a category with no list";
            SubTypeItem* scarf = o.RivalSub(TypeAt(TypeIndex::Scarf));
            ASSERT_TRUE(scarf);
            EXPECT_FALSE(scarf->spriteRenderer->sprite);
            EXPECT_EQ(o.score->competitorItemScore[TypeAt(TypeIndex::Scarf)], 0);
        }
    }
}

TEST_F(CompetitorDraw, DressOrTopSurvivesAndTheDroppedSideScoresZero) {
    int dressWins = 0, topWins = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Reset(seed, false);
        o.competitor->RandomItem();
        const bool dress = Choice(TypeIndex::DressSet) >= 0;
        const bool top = Choice(TypeIndex::Top) >= 0 && Choice(TypeIndex::Bottom) >= 0;
        ASSERT_NE(dress, top) << "exactly one side is worn";
        EXPECT_EQ(RivalShown(TypeIndex::DressSet), dress);
        EXPECT_EQ(RivalShown(TypeIndex::Top), top);
        EXPECT_EQ(RivalShown(TypeIndex::Bottom), top);
        if (dress) {
            ++dressWins;
            EXPECT_EQ(o.RivalScore(TypeIndex::Top), 0);
            EXPECT_EQ(o.RivalScore(TypeIndex::Bottom), 0);
            EXPECT_EQ(o.RivalScore(TypeIndex::DressSet), RivalItem(TypeAt(TypeIndex::DressSet)).styles[0].score * 20);
        } else {
            ++topWins;
            EXPECT_EQ(o.RivalScore(TypeIndex::DressSet), 0);
            EXPECT_GT(o.RivalScore(TypeIndex::Top), 0);
            EXPECT_TRUE(o.RivalSlot(TypeIndex::Top)->sprite && o.RivalSlot(TypeIndex::Bottom)->sprite);
        }
    }
    EXPECT_GT(dressWins, 0);
    EXPECT_GT(topWins, 0);
}

TEST_F(CompetitorDraw, SureWinDrawNeverScoresAboveThePlayerInAnyCategory) {
    // Categories the player may wear; the skin is always drawn and so left out.
    const int wearable[] = {TypeIndex::Shoes, TypeIndex::Earrings, TypeIndex::Blush, TypeIndex::Hair, TypeIndex::Lips};
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        OutfitWorld& w = o;
        Rng pick(seed, 9);
        // The player's look of this seed: a dress or top and bottom, then some of the rest.
        for (const auto& c : Categories()) w.items->idItemSelected[c.id] = 0;
        Reset(seed, true);
        auto wear = [&](int index) {
            const auto& list = w.items->itemData.at(TypeAt(index));
            ASSERT_TRUE(w.Wear(index, list.at(pick.Range(0, static_cast<int>(list.size()))).id));
        };
        if (pick.Range(0, 2) == 0) {
            wear(TypeIndex::DressSet);
        } else {
            wear(TypeIndex::Top);
            wear(TypeIndex::Bottom);
        }
        for (int index : wearable)
            if (pick.Range(0, 3) != 0) wear(index);
        if (pick.Range(0, 2) == 0) {
            const auto& hats = w.items->itemData.at(ItemController::kHeadWearType);
            ASSERT_TRUE(w.Wear(TypeIndex::Accessory, hats.at(pick.Range(0, static_cast<int>(hats.size()))).id));
        }

        o.competitor->RandomItem();
        for (const auto& c : Categories()) {
            if (c.id == ItemController::kSkinType) continue;
            const int32_t worn = o.items->idItemSelected[c.id];
            const int32_t choice = o.competitor->Choice(c.id);
            if (worn <= 0) {
                EXPECT_EQ(choice, -1) << c.name << ": nothing worn, nothing drawn";
                continue;
            }
            const Item& theirs = RivalItem(c.id);
            const auto& list = o.items->itemData.at(c.id);
            const Item& mine = *std::find_if(list.begin(), list.end(), [&](const Item& x) { return x.id == worn; });
            EXPECT_LE(theirs.styles[0].score, mine.styles[0].score) << c.name;
            EXPECT_LE(o.score->competitorItemScore[c.id], o.score->playerItemScore[c.id]) << c.name;
            // Their own item only when every other one scores higher.
            const bool anyLower = std::any_of(list.begin(), list.end(), [&](const Item& x) {
                return x.id != mine.id && x.styles[0].score <= mine.styles[0].score;
            });
            EXPECT_EQ(theirs.id == mine.id, !anyLower) << c.name;
        }
        EXPECT_GE(o.competitor->Choice(ItemController::kSkinType), 0);
    }
}

TEST_F(CompetitorDraw, FacemaskOutsideTheTaskLeavesTheFaceAlone) {
    auto& filter = o.w.Loader().task.filter_types;
    filter.erase(std::remove(filter.begin(), filter.end(), TypeAt(TypeIndex::Facemask)), filter.end());
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Reset(seed, false);
        o.competitor->RandomItem();
        EXPECT_EQ(Choice(TypeIndex::Facemask), -1);
        EXPECT_TRUE(RivalShown(TypeIndex::Facemask)) << "the face-mask slot is not touched";
        EXPECT_FALSE(o.RivalSlot(TypeIndex::Facemask)->sprite);
        EXPECT_TRUE(RivalShown(TypeIndex::Lips));
        EXPECT_TRUE(RivalShown(TypeIndex::Blush));
        EXPECT_GE(Choice(TypeIndex::Lips), 0);
        EXPECT_GE(Choice(TypeIndex::Blush), 0);
    }
}

TEST_F(CompetitorDraw, SlotMasksTakeTheWornShapesAfterTheItemsLoad) {
    Reset(3, false);
    o.competitor->RandomItem();
    SpriteMask* dressMask = o.RivalSlot(TypeIndex::DressSet)->GetNode().Get<SpriteMask>();
    SpriteMask* shoesMask = o.RivalSlot(TypeIndex::Shoes)->GetNode().Get<SpriteMask>();
    ASSERT_TRUE(dressMask && shoesMask);
    EXPECT_FALSE(shoesMask->sprite);
    o.w.runtime.RunFor(1.6);
    EXPECT_EQ(shoesMask->sprite, o.RivalSlot(TypeIndex::Shoes)->sprite);
    EXPECT_TRUE(shoesMask->sprite);
    EXPECT_EQ(dressMask->sprite, o.RivalSlot(TypeIndex::DressSet)->sprite);
}

TEST(CompetitorPictures, MaskingRulesOfTheDrawnItems) {
    using MI = MaskInteraction;
    const int dressPlusOne = Categories()[TypeIndex::DressSet].order + 1;
    struct Step {
        int index;  // category index (accessories: the sub-category's)
        int id;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int shoesOrder;
        MI dress, bottom, hair;
        bool shoesMask, hatMask;
    } cases[] = {
        // The dress drawn first is cut to the boots when they come, as on the player's model.
        {"marked shoes after a marked dress", {{0, 1002}, {3, 4002}}, dressPlusOne, MI::VisibleInside, MI::VisibleInside, MI::None, true, false},
        {"a marked dress after marked shoes", {{3, 4002}, {0, 1002}}, dressPlusOne, MI::VisibleInside, MI::None, MI::None, true, false},
        {"plain shoes", {{0, 1002}, {3, 4001}}, 20, MI::None, MI::None, MI::None, false, false},
        {"a hat", {{TypeIndex::Hat, 32001}}, 20, MI::None, MI::None, MI::VisibleInside, false, true},
        {"head-wear with the head marker", {{TypeIndex::Hat, 32002}}, 20, MI::None, MI::None, MI::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutfitWorld o;
        o.Catalogue({{TypeIndex::DressSet, {{.id = 1002, .top = Item::kShoeMaskMarker}}},
                     {TypeIndex::Shoes, {{.id = 4001, .top = kOwnTop}, {.id = 4002, .top = Item::kShoeMaskMarker, .x = 380, .y = 1200}}},
                     {TypeIndex::Hat, {{.id = 32001}, {.id = 32002, .top = Item::kHeadNoMaskMarker}}}});
        o.SetTutorialDone(true);
        o.Open();
        for (const Step& s : c.steps) {
            const int type = TypeAt(s.index);
            const auto& list = o.items->itemData.at(type);
            auto it = std::find_if(list.begin(), list.end(), [&](const Item& x) { return x.id == s.id; });
            ASSERT_NE(it, list.end());
            SpriteRenderer* slot = s.index == TypeIndex::Hat ? o.RivalSub(type)->spriteRenderer : o.RivalSlot(s.index);
            o.competitor->LoadOneItem(type, *it, slot);
            EXPECT_TRUE(slot->sprite);
            EXPECT_EQ(o.score->competitorItemScore[type], 20) << "scored at once";
        }
        EXPECT_EQ(o.RivalSlot(TypeIndex::Shoes)->GetNode().sortingOrder, c.shoesOrder);
        EXPECT_EQ(o.RivalSlot(TypeIndex::DressSet)->maskInteraction, c.dress);
        EXPECT_EQ(o.RivalSlot(TypeIndex::Bottom)->maskInteraction, c.bottom);
        EXPECT_EQ(o.RivalSlot(TypeIndex::Hair)->maskInteraction, c.hair);
        EXPECT_EQ(o.rival->shoesMask->GetNode().ActiveSelf(), c.shoesMask);
        if (c.shoesMask) {
            Vec3 mask = o.rival->shoesMask->GetNode().WorldPosition(), shoes = o.RivalSlot(TypeIndex::Shoes)->GetNode().WorldPosition();
            EXPECT_NEAR(mask.x, shoes.x, 1e-4);
            EXPECT_NEAR(mask.y, shoes.y, 1e-4);
        }
        EXPECT_EQ(o.rival->hatMask->GetNode().ActiveSelf(), c.hatMask);
        EXPECT_EQ(o.rival->shoesMask->GetNode().sortingLayer, o.w.runtime.Layers().IndexOf("Bot Competitor"));
    }
}

TEST(CompetitorScene, TheProfilesLevelTaskComesWithTheShippedProfileRecord) {
    struct Case {
        const char* what;
        const char* profileText;  // null: none shipped
        float setBefore;          // the profile's randomFactor before the scene (0 = never set)
        float expected;
    } cases[] = {
        {"unset: the shipped record", R"({"levelTask":{"id":0,"winProbility":20,"winWeight":10,"randomFactor":0.25}})", 0, 0.25f},
        {"already set: kept", R"({"levelTask":{"randomFactor":0.25}})", 0.75f, 0.75f},
        {"no record shipped: left empty", nullptr, 0, 0},
        {"a record without levelTask", R"({"dressSetDefault":"x"})", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutfitWorld o;
        o.Catalogue({{TypeIndex::DressSet, Scored(0, 1)}});
        if (c.profileText) o.w.Ship("profile", c.profileText);
        o.beforeScene = [&] { o.profile->levelTask.randomFactor = c.setBefore; };
        o.Open();
        EXPECT_FLOAT_EQ(o.profile->levelTask.randomFactor, c.expected);
    }
}

TEST(CompetitorScene, BackdropAndScorePanelMoveToTheLosersLayer) {
    OutfitWorld o;
    o.Catalogue({{TypeIndex::DressSet, Scored(0, 1)}});
    o.Open();
    Node* root = o.w.runtime.GetScenes().ActiveRoot();
    ASSERT_TRUE(root);
    o.competitor->ChangeBGOrder();  // neither is in the scene yet: nothing to move
    Node* backdrop = root->CreateChild("objBackground");
    backdrop->Add<Canvas>();
    Node* panel = root->CreateChild("ui")->CreateChild("countingPanel");
    Node* panelCanvas = panel->CreateChild("canvas");
    panelCanvas->Add<Canvas>();
    o.competitor->ChangeBGOrder();
    const int lose = o.w.runtime.Layers().IndexOf("PlayerLose");
    EXPECT_EQ(backdrop->sortingLayer, lose);
    EXPECT_EQ(panelCanvas->sortingLayer, lose);
}

}  // namespace
}  // namespace vestara::testing
