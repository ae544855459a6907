// The competitor's outfit: the normal and the sure-win draws over many seeds, the dress-or-top and
// face-mask exclusions, empty lists, scoring at once, drawing the pictures with the masking rules,
// the layer change of the backdrop and score panel, and, on the shipped content, sure wins that
// are always won and the test seam's forced outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "OutfitTestSupport.h"
#include "engine/Canvas.h"
#include "engine/core/Rng.h"
#include "game/match/GameController.h"
#include "game/match/ScreenTestSupport.h"

namespace vestara::testing {
namespace {

// n items of category index with style scores 1..n (ids index-based so they never collide).
std::vector<CatalogueItem> Scored(int index, int n, std::string top = "") {
    // With index 3 and n 3 this gives ids 4001, 4002 and 4003 with scores 1, 2 and 3, so a higher
    // list position means a better item, which the score comparisons below rely on.
    std::vector<CatalogueItem> list;
    for (int i = 1; i <= n; ++i) list.push_back({.id = (index + 1) * 1000 + i, .top = top, .score = static_cast<float>(i)});
    return list;
}

// Draws the competitor over many seeds on a small catalogue made by hand. SetUp builds the scene
// once per test; a test then calls Reset and RandomItem for each seed and reads the outcome from
// the choices, the slots' sprites and visibility, and the score table.
class CompetitorDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Bag and Scarf have a list with nothing in it, while Necklace is left out altogether; the
        // empty-list test needs both kinds of absence.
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
        // The random factor is held in two places, the remote level task and the profile's copy. A
        // test that changes it sets both, so that they agree.
        o.w.Remote().groupLevelTask[1] = LevelTask{.id = 1, .randomFactor = 0};
        o.Open();
        // Set after Open because building the scene may fill an unset profile factor from a
        // shipped record, as the level-task test further down shows.
        o.profile->levelTask.randomFactor = 0;
    }

    // A fresh competitor before the draw of one seed.
    void Reset(uint64_t seed, bool sureWin) {
        // Seeding the gameplay generator makes the draw depend on the seed alone, so a failure
        // traced to seed 17 can be replayed without the sixteen before it.
        o.w.runtime.Random().gameplay.Seed(seed);
        o.winRate->isDefinitelyWin = sureWin;
        // -1 means nothing chosen. Without this a category skipped by the coming draw would still
        // report the previous seed's item.
        for (const auto& c : Categories()) o.competitor->items[c.id] = -1;
        for (int i = 0; i <= TypeIndex::Accessory; ++i) {
            // The starting look shows the dress slot and hides top and bottom. Tests that expect a
            // slot to stay untouched compare with this state.
            o.RivalSlot(i)->GetNode().SetActive(i != TypeIndex::Top && i != TypeIndex::Bottom);
            o.RivalSlot(i)->sprite = nullptr;
        }
        // The accessory sub-categories have slots of their own outside the numbered ones, so their
        // pictures are cleared separately.
        for (SubTypeItem* sub : o.competitor->SubSlots()) sub->spriteRenderer->sprite = nullptr;
        // The defaults go in first and the task's filter is applied on top of them. After both
        // calls the table must equal the one left by SetUp, since the bag check compares with a
        // value read before the first Reset.
        o.score->SetDefaultScores();
        o.score->ApplyFilterScores();
    }

    // Takes a category index and turns it into the type id the competitor is keyed by. The result
    // is a position in that category's item list, not an item id, and is negative when nothing is
    // worn.
    int Choice(int index) const { return o.competitor->Choice(TypeAt(index)); }
    // The lookup throws for a category without a list such as Necklace, but gives 0 for Bag, whose
    // list is empty.
    size_t Count(int index) const { return o.items->itemData.at(TypeAt(index)).size(); }
    bool RivalShown(int index) const { return o.RivalSlot(index)->GetNode().ActiveSelf(); }
    // The competitor's worn item of category index (its choice is checked to be in range).
    const Item& RivalItem(int typeId) const {
        // The key here is a type id, so callers pass TypeAt(index) or a category's id rather than
        // its index.
        const auto& list = o.items->itemData.at(typeId);
        int32_t choice = o.competitor->Choice(typeId);
        // EXPECT is used because ASSERT cannot return from a function with a result. The clamp
        // below then keeps the lookup inside a non-empty list so the test can go on: with three
        // items a choice of 5 reads position 2, and so does -1, which becomes a huge unsigned
        // number.
        EXPECT_TRUE(choice >= 0 && static_cast<size_t>(choice) < list.size()) << typeId << ": " << choice;
        return list.at(std::clamp<size_t>(choice, 0, list.size() - 1));
    }

    // The test framework builds a new fixture for each test, so changes made to the task's filter
    // or the remote values end with the test that made them.
    OutfitWorld o;
};

// With the factor at 0 no eligible category may be left out by chance, so a single seed with an
// empty shoes, hair or skin slot is a failure.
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
        // SetUp gave the earrings a list of three items, so only the trophy requirement can keep
        // them out here.
        EXPECT_EQ(Choice(TypeIndex::Earrings), -1) << "a category the player has not opened stays empty";
        for (SubTypeItem* sub : o.competitor->SubSlots()) {
            int32_t choice = o.competitor->Choice(sub->data.id);
            // The choice is tested first, so the list lookup, which throws for a missing list, is
            // reached only for a sub-category that drew something.
            if (choice >= 0 && !o.items->itemData.at(sub->data.id).empty()) {
                EXPECT_TRUE(sub->spriteRenderer->sprite);
            }
            // The product covers both ways of fading a slot, through its node and parents or
            // through the renderer's own colour; 1 means neither has dimmed it.
            EXPECT_EQ(sub->GetNode().EffectiveAlpha() * sub->spriteRenderer->color.a, 1)
                << "the accessories show with the rest of the look";
        }
        // A face mask, or lips and blush.
        const bool mask = Choice(TypeIndex::Facemask) >= 0;
        // Lips and blush are each compared with the mask, so wearing just one of the two fails as
        // well as wearing them beside a mask.
        EXPECT_EQ(Choice(TypeIndex::Lips) >= 0, !mask);
        EXPECT_EQ(Choice(TypeIndex::Blush) >= 0, !mask);
        EXPECT_EQ(RivalShown(TypeIndex::Facemask), mask);
        EXPECT_EQ(RivalShown(TypeIndex::Lips), !mask);
    }
}

// Goes through both kinds of draw, because the normal one and the sure-win one must each cope with
// a category that offers nothing.
TEST_F(CompetitorDraw, EmptyListsAreNeverWornNorScored) {
    // A factor between 0 and 1 replaces the 0 from SetUp in both places, so the draw is not held
    // to the fill-everything setting.
    o.w.Remote().groupLevelTask[1].randomFactor = 0.5f;
    o.profile->levelTask.randomFactor = 0.5f;
    // Read before the first draw. The bag's default is compared with itself later instead of with
    // a fixed number, so the test holds whatever that default is.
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
            // The scarf's slot exists although its list is empty. The pointer is checked with
            // ASSERT because the next line reads through it.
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
        // A top counts only together with a bottom, so a lone piece without a dress makes both
        // flags false and fails the next check. A lone piece beside a dress is caught by the
        // visibility and zero-score checks further down.
        const bool top = Choice(TypeIndex::Top) >= 0 && Choice(TypeIndex::Bottom) >= 0;
        ASSERT_NE(dress, top) << "exactly one side is worn";
        EXPECT_EQ(RivalShown(TypeIndex::DressSet), dress);
        EXPECT_EQ(RivalShown(TypeIndex::Top), top);
        EXPECT_EQ(RivalShown(TypeIndex::Bottom), top);
        if (dress) {
            ++dressWins;
            EXPECT_EQ(o.RivalScore(TypeIndex::Top), 0);
            EXPECT_EQ(o.RivalScore(TypeIndex::Bottom), 0);
            // A dress earns 20 points for each point of its style score: item 1003 with style
            // score 3 must give 60. The type id is passed to RivalItem, while RivalScore takes the
            // index.
            EXPECT_EQ(o.RivalScore(TypeIndex::DressSet), RivalItem(TypeAt(TypeIndex::DressSet)).styles[0].score * 20);
        } else {
            ++topWins;
            EXPECT_EQ(o.RivalScore(TypeIndex::DressSet), 0);
            EXPECT_GT(o.RivalScore(TypeIndex::Top), 0);
            EXPECT_TRUE(o.RivalSlot(TypeIndex::Top)->sprite && o.RivalSlot(TypeIndex::Bottom)->sprite);
        }
    }
    // Both sides must have come up at least once over the forty seeds; otherwise one branch above
    // would pass without having run.
    EXPECT_GT(dressWins, 0);
    EXPECT_GT(topWins, 0);
}

// For each seed the player gets a random look, the sure-win draw answers it, and the two are
// compared category by category on style score, on points and on which item was picked.
TEST_F(CompetitorDraw, SureWinDrawNeverScoresAboveThePlayerInAnyCategory) {
    // Categories the player may wear; the skin is always drawn and so left out.
    const int wearable[] = {TypeIndex::Shoes, TypeIndex::Earrings, TypeIndex::Blush, TypeIndex::Hair, TypeIndex::Lips};
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        OutfitWorld& w = o;
        // The player's look has its own generator, so choosing it takes no numbers from the
        // gameplay generator that the competitor's draw uses.
        Rng pick(seed, 9);
        // The player's look of this seed: a dress or top and bottom, then some of the rest.
        for (const auto& c : Categories()) w.items->idItemSelected[c.id] = 0;
        // Comes before the dressing, so that putting back the default scores cannot wipe what the
        // worn items are about to score.
        Reset(seed, true);
        auto wear = [&](int index) {
            // Range leaves out its upper bound, so the list size serves directly: three items give
            // position 0, 1 or 2. The list must not be empty.
            const auto& list = w.items->itemData.at(TypeAt(index));
            ASSERT_TRUE(w.Wear(index, list.at(pick.Range(0, static_cast<int>(list.size()))).id));
        };
        if (pick.Range(0, 2) == 0) {
            wear(TypeIndex::DressSet);
        } else {
            wear(TypeIndex::Top);
            wear(TypeIndex::Bottom);
        }
        // Each of these is worn with a chance of two in three, which leaves some categories bare
        // for the nothing-worn check below.
        for (int index : wearable)
            if (pick.Range(0, 3) != 0) wear(index);
        if (pick.Range(0, 2) == 0) {
            // Head-wear is looked up under its own type but put on through the Accessory category,
            // the one that stands for the accessory sub-categories.
            const auto& hats = w.items->itemData.at(ItemController::kHeadWearType);
            ASSERT_TRUE(w.Wear(TypeIndex::Accessory, hats.at(pick.Range(0, static_cast<int>(hats.size()))).id));
        }

        o.competitor->RandomItem();
        for (const auto& c : Categories()) {
            if (c.id == ItemController::kSkinType) continue;
            const int32_t worn = o.items->idItemSelected[c.id];
            const int32_t choice = o.competitor->Choice(c.id);
            // Zero is what the loop above stores for nothing worn, and a category left at zero or
            // below must stay undressed on the competitor too.
            if (worn <= 0) {
                EXPECT_EQ(choice, -1) << c.name << ": nothing worn, nothing drawn";
                continue;
            }
            // Earrings can reach this point although the player has too few trophies for them:
            // this draw has to follow what is worn, not what is open.
            const Item& theirs = RivalItem(c.id);
            const auto& list = o.items->itemData.at(c.id);
            // The result is used without a check because the worn id was taken from this same
            // list.
            const Item& mine = *std::find_if(list.begin(), list.end(), [&](const Item& x) { return x.id == worn; });
            EXPECT_LE(theirs.styles[0].score, mine.styles[0].score) << c.name;
            EXPECT_LE(o.score->competitorItemScore[c.id], o.score->playerItemScore[c.id]) << c.name;
            // Their own item only when every other one scores higher.
            const bool anyLower = std::any_of(list.begin(), list.end(), [&](const Item& x) {
                // Equal scores count as lower, but the player's own item does not. With scores 1
                // to 3, a player in item 1 leaves no alternative and must be matched with the same
                // item; a player in item 3 must be given item 1 or 2.
                return x.id != mine.id && x.styles[0].score <= mine.styles[0].score;
            });
            EXPECT_EQ(theirs.id == mine.id, !anyLower) << c.name;
        }
        // The skin is the exception to nothing worn, nothing drawn: the player's skin was set to 0
        // above, yet the competitor must still have one.
        EXPECT_GE(o.competitor->Choice(ItemController::kSkinType), 0);
    }
}

TEST_F(CompetitorDraw, FacemaskOutsideTheTaskLeavesTheFaceAlone) {
    // A reference to the live task, edited after the scene was built, so the draw has to read the
    // filter at the time it runs.
    auto& filter = o.w.Loader().task.filter_types;
    filter.erase(std::remove(filter.begin(), filter.end(), TypeAt(TypeIndex::Facemask)), filter.end());
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Reset(seed, false);
        o.competitor->RandomItem();
        EXPECT_EQ(Choice(TypeIndex::Facemask), -1);
        // Reset left this slot visible. A draw that handled the face mask would hide the slot when
        // choosing lips and blush, so its staying visible shows that the step was skipped.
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
    // Straight after the draw the slot already has its picture but the mask does not; the copy is
    // made only once time has passed.
    EXPECT_FALSE(shoesMask->sprite);
    // Long enough for the delayed copy to have run; a longer delay in the model would need a
    // longer run here.
    o.w.runtime.RunFor(1.6);
    // Two empty sprites would also be equal, so the next line separately requires a real one.
    EXPECT_EQ(shoesMask->sprite, o.RivalSlot(TypeIndex::Shoes)->sprite);
    EXPECT_TRUE(shoesMask->sprite);
    EXPECT_EQ(dressMask->sprite, o.RivalSlot(TypeIndex::DressSet)->sprite);
}

// Puts given items on the competitor one by one with LoadOneItem, without any random draw, and
// compares the resulting order and masks with a table.
TEST(CompetitorPictures, MaskingRulesOfTheDrawnItems) {
    using MI = MaskInteraction;
    // Marked shoes are drawn directly above the dress, so their expected order is derived from the
    // dress category's instead of being written as a number.
    const int dressPlusOne = Categories()[TypeIndex::DressSet].order + 1;
    struct Step {
        int index;  // category index (accessories: the sub-category's)
        int id;
    };
    // One row is the order in which items are put on and the state expected afterwards. The first
    // two rows use the same items in opposite order and differ only in the bottom's masking, so
    // the order of the steps matters.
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
        // A new world for each row, because masks switched on by one row would otherwise still be
        // on in the next.
        OutfitWorld o;
        // Item 4001 carries no mask marker while 4002 does. The position given to 4002 moves it
        // off the default, so the check that the mask follows the shoes has something to show.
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
            // A hat sits in an accessory sub-slot found by type id, while the other items used
            // here sit in a slot found by category index.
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
            // The mask has to lie exactly over the boots, otherwise the dress would be cut in the
            // wrong place. World positions are compared because the two nodes need not share a
            // parent.
            Vec3 mask = o.rival->shoesMask->GetNode().WorldPosition(), shoes = o.RivalSlot(TypeIndex::Shoes)->GetNode().WorldPosition();
            EXPECT_NEAR(mask.x, shoes.x, 1e-4);
            EXPECT_NEAR(mask.y, shoes.y, 1e-4);
        }
        EXPECT_EQ(o.rival->hatMask->GetNode().ActiveSelf(), c.hatMask);
        // Checked in each row, even with the mask switched off: the competitor's mask has to be on
        // the competitor's own layer.
        EXPECT_EQ(o.rival->shoesMask->GetNode().sortingLayer, o.w.runtime.Layers().IndexOf("Bot Competitor"));
    }
}

TEST(CompetitorScene, TheProfilesLevelTaskComesWithTheShippedProfileRecord) {
    struct Case {
        const char* what;
        // A null pointer ships no profile at all, which differs from the last row, where a record
        // exists but has no levelTask.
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
        // Runs inside Open, before the scene is built, so capturing by reference is fine. Zero
        // stands for unset: 0 with a shipped 0.25 ends as 0.25, while 0.75 with the same record
        // stays 0.75.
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
    // Called once with both nodes absent to show that this is tolerated, then again after they
    // have been created.
    o.competitor->ChangeBGOrder();  // neither is in the scene yet: nothing to move
    Node* backdrop = root->CreateChild("objBackground");
    backdrop->Add<Canvas>();
    // The panel is nested below the root and its canvas one level deeper still, whereas the
    // backdrop carries its canvas itself. The layer is therefore read from a different depth for
    // each.
    Node* panel = root->CreateChild("ui")->CreateChild("countingPanel");
    Node* panelCanvas = panel->CreateChild("canvas");
    panelCanvas->Add<Canvas>();
    o.competitor->ChangeBGOrder();
    const int lose = o.w.runtime.Layers().IndexOf("PlayerLose");
    EXPECT_EQ(backdrop->sortingLayer, lose);
    EXPECT_EQ(panelCanvas->sortingLayer, lose);
}

// ---- On the shipped content ---------------------------------------------------------------------

// A match of the shipped pack on a fresh install dressed in a random legal look: a share of the
// topic's items bought, a dress or a top with a bottom, then each other category of the task worn
// with the chance given (0: the bare look) in a random item the player may wear, and submitted
// through the match controller.
class ShippedMatch {
public:
    // The generator for the look and the purchases uses its own stream; the seed is also kept so
    // that Open can seed the gameplay generator.
    explicit ShippedMatch(uint64_t seed) : pick(seed, 17), seed_(seed) {}
    // The forced outcome is static and outlives the match, so it is cleared here. A test that
    // stops early at an ASSERT then leaves nothing behind for the next match.
    ~ShippedMatch() { ScoreController::ForceNextOutcome(std::nullopt); }

    // The pack's tasks whose topic ships with it.
    static std::vector<int32_t> Tasks() {
        Assets assets(VESTARA_CONTENT);
        std::vector<int32_t> ids;
        auto text = assets.ReadText("tasks");
        // Without a tasks document the list comes back empty.
        if (!text) return ids;
        const nlohmann::json doc = nlohmann::json::parse(*text);
        // A task with require_topic 12 is kept only if topic_12 can be read, since its items would
        // otherwise be missing.
        for (const auto& t : doc.at("tasks"))
            if (assets.ReadText("topic_" + std::to_string(t.at("require_topic").get<int>()))) ids.push_back(t.at("id").get<int32_t>());
        return ids;
    }

    // Opens the task with the share of its topic's items bought; before runs after that.
    void Open(int32_t task, double boughtShare, const std::function<void()>& before = {}) {
        w.TutorialDone(true);
        // Seeded before the scene is built, so random numbers drawn during the building repeat as
        // well.
        w.runtime.Random().gameplay.Seed(seed_);
        // The callback runs once the loader has the topic's items but before the match starts,
        // which is the moment when the owned items can still be set for it.
        w.Open(task, [&] {
            std::vector<int32_t> bought;
            for (const ItemType& type : w.loader->itemData.types)
                for (const Item& item : type.items)
                    if (pick.Value01() < boughtShare) bought.push_back(item.id);
            // Replaces the stored list with the one just drawn. The caller's own step comes
            // afterwards, so it can override anything set here.
            PlayerPrefsX::SetIntArray(*w.prefs, GameController::kItemBoughtKey, bought);
            if (before) before();
        });
        w.Run(2);  // the intro and the score table's defaults
    }

    // Wears a random legal item of category index (nothing when it has none).
    void WearAny(int index) {
        ItemController& items = *ItemController::instance;
        // Categories are addressed by index but the lists are keyed by type id, so the index is
        // translated first.
        auto list = items.itemData.find(LoadDataController::CurrentTypes()[index].id);
        if (list == items.itemData.end()) return;
        std::vector<int> legal;
        for (size_t i = 0; i < list->second.size(); ++i)
            if (!ItemController::IsUnpaid(list->second[i])) legal.push_back(static_cast<int>(i));
        // Nothing is reported in this case; a required category left bare this way shows up in
        // Submit's check.
        if (legal.empty()) return;
        // SelectOnClick takes a position in the list currently open, so the right category has to
        // be open first or the position would pick from another list.
        if (items.typeIndex != index) items.ChangeType(index);
        items.SelectOnClick(legal[pick.Range(0, static_cast<int>(legal.size()))]);
        w.Run(0.05);
    }

    void WearRandomLook(double wearChance) {
        // An even choice between the two ways of dressing the body.
        if (pick.Range(0, 2) == 0) {
            WearAny(TypeIndex::DressSet);
        } else {
            WearAny(TypeIndex::Top);
            WearAny(TypeIndex::Bottom);
        }
        const std::vector<Types>& types = LoadDataController::CurrentTypes();
        for (int index = 0; index < static_cast<int>(types.size()); ++index) {
            // Dress, top and bottom come first in the index order and were settled above.
            // Accessory only stands for its sub-categories, which have entries of their own in
            // this loop.
            if (index <= TypeIndex::Bottom || index == TypeIndex::Accessory || !TaskHas(types[index].id)) continue;
            // Chance 0 leaves just the dress or the top with the bottom, the look with the fewest
            // scoring items.
            if (pick.Value01() < wearChance) WearAny(index);
        }
    }

    void Submit() {
        // ASSERT leaves only this function, so after a look that may not be submitted the caller
        // carries on with an ungraded match and its own checks fail too.
        ASSERT_TRUE(ItemController::instance->CheckRequireItem()) << "a look that may be submitted";
        GameController::instance->Submit();
    }

    // Reads the task of the running match, so it can be used only after Open.
    static bool TaskHas(int32_t typeID) {
        const auto& filter = LoadDataController::instance->task.filter_types;
        return std::find(filter.begin(), filter.end(), typeID) != filter.end();
    }

    // The categories' scores after grading, for a failure message.
    static std::string Scores() {
        const ScoreController& score = *ScoreController::instance;
        std::ostringstream out;
        out << "player " << score.playerScore << ", competitor " << score.competitorScore << ";";
        for (const Types& t : LoadDataController::CurrentTypes()) {
            if (!TaskHas(t.id)) continue;
            // Written as type:player/competitor, so 3:60/40 means that type 3 gave the player 60
            // and the competitor 40.
            out << " " << t.id << ":" << score.playerItemScore.at(t.id) << "/" << score.competitorItemScore.at(t.id);
        }
        return out.str();
    }

    ScreenWorld w;
    Rng pick;

private:
    uint64_t seed_;
};

TEST(CompetitorOnTheShippedContent, EverySureWinIsWonWhateverTheLook) {
    const std::vector<int32_t> tasks = ShippedMatch::Tasks();
    // Also guards the remainder taken below, which needs a list that is not empty.
    ASSERT_GT(tasks.size(), 10u);
    const double wearChances[] = {0, 0.3, 0.7, 1};
    int skinHeld = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // Stepping by seven spreads the seeds over the task list; the remainder brings the
        // position back into range.
        const int32_t task = tasks[(seed * 7) % tasks.size()];
        // The four wear chances and the three bought shares repeat at different lengths, so 24
        // seeds go through the twelve combinations twice. Seed 5, for example, has chance 0.3 and
        // owns everything.
        const double wearChance = wearChances[seed % 4];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", task " + std::to_string(task) + ", wear chance " +
                     std::to_string(wearChance));
        ShippedMatch m(seed);
        m.Open(task, static_cast<double>(seed % 3) / 2);  // none, half or all of the items bought
        // The rest of the test has meaning only for a sure win, so a match without one stops here.
        ASSERT_TRUE(WinRateController::instance->isDefinitelyWin) << "a fresh install is below the level bar";
        m.WearRandomLook(wearChance);
        m.Submit();
        const ScoreController& score = *ScoreController::instance;
        EXPECT_GT(score.playerScore, score.competitorScore) << ShippedMatch::Scores();
        for (const Types& t : LoadDataController::CurrentTypes()) {
            if (!ShippedMatch::TaskHas(t.id)) continue;
            // The win must hold in each category and not just in the total. That includes the
            // skin: against a player still in the default one, the competitor's skin may not score
            // more either.
            EXPECT_LE(score.competitorItemScore.at(t.id), score.playerItemScore.at(t.id)) << "type " << t.id;
        }
        // The competitor still wears a skin of its own.
        EXPECT_GE(CompetitorModel::instance->Choice(ItemController::kSkinType), 0);
        // The condition adds 1 or 0. Counting these looks proves that the default-skin case really
        // came up among the seeds.
        skinHeld += ShippedMatch::TaskHas(ItemController::kSkinType) &&
                    ItemController::instance->idItemSelected.at(ItemController::kSkinType) == ItemController::kDefaultSkinItem;
    }
    EXPECT_GT(skinHeld, 0) << "some looks keep the default skin, which scores nothing";
}

TEST(CompetitorOnTheShippedContent, AForcedLossIsLostWithTheCompetitorsItemsScoredAsWorn) {
    const std::vector<int32_t> tasks = ShippedMatch::Tasks();
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        const int32_t task = tasks[(seed * 5) % tasks.size()];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", task " + std::to_string(task));
        ShippedMatch m(seed);
        // With everything bought the player can wear strong items, which makes the forced loss
        // harder to reach.
        m.Open(task, 1);
        m.WearRandomLook(seed % 2 ? 1.0 : 0.5);
        // Set after the scene is up and just before grading, unlike the forced win in the last
        // test, which is set before the match opens.
        ScoreController::ForceNextOutcome(false);
        // Must exist before Submit, because the message looked for below is logged during grading.
        LogCatcher log;
        m.Submit();
        const ScoreController& score = *ScoreController::instance;
        EXPECT_GT(score.competitorScore, score.playerScore) << ShippedMatch::Scores();
        EXPECT_FALSE(ScoreController::ForcedOutcome()) << "used once";
        EXPECT_TRUE(log.Has("test seam used"));

        // Every worn item scores as the rules say, and the total is their sum (with the tie bonus
        // only when the sums were level).
        const CompetitorModel& rival = *CompetitorModel::instance;
        float sum = 0, playerSum = 0;
        for (const Types& t : LoadDataController::CurrentTypes()) {
            if (!ShippedMatch::TaskHas(t.id)) continue;
            sum += score.competitorItemScore.at(t.id);
            playerSum += score.playerItemScore.at(t.id);
            const int32_t choice = rival.Choice(t.id);
            // An unworn category still counts towards the sums above, since it may hold a default
            // score, but there is no item to check it against.
            if (choice < 0) continue;
            const Item& worn = ItemController::instance->itemData.at(t.id).at(choice);
            // An item for which the rules give no weighted score is expected to count as 0.
            EXPECT_FLOAT_EQ(score.competitorItemScore.at(t.id), ScoreController::WeightedScore(t.id, worn).value_or(0))
                << "type " << t.id;
        }
        // The total is the sum cut to a whole number plus any bonus: a sum of 412.6 with a total
        // of 412 means a bonus of 0.
        const float bonus = score.competitorScore - std::trunc(sum);
        // Level is judged after cutting the fractions, so 412.2 against 412.9 is a tie and must
        // carry a bonus.
        if (std::trunc(sum) == std::trunc(playerSum)) {
            EXPECT_GE(bonus, ScoreController::kTieBonusMin);
            EXPECT_LE(bonus, ScoreController::kTieBonusMax);
        } else {
            EXPECT_EQ(bonus, 0);
        }
        const bool dress = rival.Choice(TypeAt(TypeIndex::DressSet)) >= 0;
        // Either piece is enough here, so even a lone top or bottom beside a dress fails.
        const bool top = rival.Choice(TypeAt(TypeIndex::Top)) >= 0 || rival.Choice(TypeAt(TypeIndex::Bottom)) >= 0;
        EXPECT_FALSE(dress && top) << "a dress or a top, never both";
    }
}

// A player already in the best item of every category leaves the competitor only level with her:
// the forced loss then gives the tie bonus to the competitor.
TEST(CompetitorOnTheShippedContent, AForcedLossAgainstTheBestLookTakesTheTieBonus) {
    // Everything is bought, so the best item of each category may be worn. The look is then built
    // from the scoring rules instead of at random.
    ShippedMatch m(3);
    m.Open(ShippedMatch::Tasks().front(), 1);
    ItemController& items = *ItemController::instance;
    ScoreController& score = *ScoreController::instance;
    const std::vector<Types>& types = LoadDataController::CurrentTypes();
    // The list position of category index's best item (-1: none beats wearing nothing) and its score.
    auto best = [&](int index) {
        // Starts from the score the player has in that category now, so an item is returned only
        // if it beats that. Among equal items the first one wins.
        std::pair<int, float> out{-1, score.playerItemScore[types[index].id]};
        auto list = items.itemData.find(types[index].id);
        if (list == items.itemData.end()) return out;
        for (size_t i = 0; i < list->second.size(); ++i) {
            float s = ScoreController::WeightedScore(types[index].id, list->second[i]).value_or(0);
            if (s > out.second) out = {static_cast<int>(i), s};
        }
        return out;
    };
    auto wearBest = [&](int index) {
        const int at = best(index).first;
        // Leaves the category bare when putting something on would gain nothing.
        if (at < 0) return;
        if (items.typeIndex != index) items.ChangeType(index);
        items.SelectOnClick(at);
        m.w.Run(0.05);
    };
    // The better of a dress and a top with a bottom, then the best of every other category (a
    // face mask left off: lips and blush score more in this task).
    if (best(TypeIndex::DressSet).second >= best(TypeIndex::Top).second + best(TypeIndex::Bottom).second) {
        wearBest(TypeIndex::DressSet);
    } else {
        wearBest(TypeIndex::Top);
        wearBest(TypeIndex::Bottom);
    }
    // Starts after the dress, top and bottom, which were settled above.
    for (int index = TypeIndex::Shoes; index < static_cast<int>(types.size()); ++index)
        if (index != TypeIndex::Accessory && index != TypeIndex::Facemask && ShippedMatch::TaskHas(types[index].id)) wearBest(index);
    ScoreController::ForceNextOutcome(false);
    LogCatcher log;
    m.Submit();
    EXPECT_GT(score.competitorScore, score.playerScore) << ShippedMatch::Scores();
    // With level sums the bonus is the whole difference, so a gap inside the bonus range shows
    // that nothing else separated the two.
    const float gap = score.competitorScore - score.playerScore;
    EXPECT_GE(gap, ScoreController::kTieBonusMin) << "level sums, and the bonus went to the competitor";
    EXPECT_LE(gap, ScoreController::kTieBonusMax);
}

TEST(CompetitorOnTheShippedContent, AForcedWinSetBeforeTheMatchUsesTheSureWinDraw) {
    const std::vector<int32_t> tasks = ShippedMatch::Tasks();
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        ShippedMatch m(seed);
        // Set after the previous round's match has been destroyed, because that match's destructor
        // clears the forced outcome.
        ScoreController::ForceNextOutcome(true);  // kept until the next grading, whatever scene comes
        m.Open(tasks[(seed * 3) % tasks.size()], 0.5, [&] {
            // The trophies and the stored probability are set before the scene is built, so that
            // the win-rate rule reads them and does not give a sure win by itself.
            m.w.Trophies(40);
            m.w.prefs->SetInt(WinRateController::CURRENT_WIN_PROBABILITY, -1);
        });
        // The flag stays false even though a win is forced, so the win below can be credited to
        // the forced outcome.
        ASSERT_FALSE(WinRateController::instance->isDefinitelyWin) << "the win-rate rule alone gives no sure win";
        // A low chance leaves many categories bare, and those are the ones the closing loop
        // checks.
        m.WearRandomLook(0.3);
        m.Submit();
        const ScoreController& score = *ScoreController::instance;
        EXPECT_GT(score.playerScore, score.competitorScore) << ShippedMatch::Scores();
        EXPECT_FALSE(ScoreController::ForcedOutcome());
        // The sure-win draw: nothing where the player wears nothing (the skin aside).
        for (const Types& t : LoadDataController::CurrentTypes()) {
            if (t.id == ItemController::kSkinType) continue;
            auto worn = ItemController::instance->idItemSelected.find(t.id);
            // A type without an entry counts as not worn, the same as a stored id of 0.
            if (worn == ItemController::instance->idItemSelected.end() || worn->second <= 0) {
                EXPECT_LT(CompetitorModel::instance->Choice(t.id), 0) << "type " << t.id;
            }
        }
    }
}

}  // namespace
}  // namespace vestara::testing
