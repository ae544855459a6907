// The player's outfit: preparing the match's item lists, wearing items with the placement,
// layering and masking rules of each category, taking them off, prices of bought and hired items,
// pictures that arrive too late, and, on the real screen, the default skin coming back when a
// tried-on skin comes off.
#include <gtest/gtest.h>

#include <algorithm>

#include "OutfitTestSupport.h"
#include "engine/Audio.h"
#include "engine/Button.h"
#include "engine/ParticleEffect.h"
#include "game/match/GameController.h"
#include "game/match/ItemScrollView.h"
#include "game/match/MyListItemViewsHolder.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/UIController.h"

namespace vestara::testing {
namespace {

// Takes the list by value, so the caller's order stays as it was. It is for checks on which items
// are present where a shuffle leaves their order open.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Reads the node's active flag, not the picture: a slot with no sprite still counts as shown while
// its node is active.
bool Shown(SpriteRenderer* s) { return s->GetNode().ActiveSelf(); }
std::string NameOf(const SpritePtr& s) { return s ? s->Name() : "<none>"; }

// One bag per reason to drop an item, plus two that stay. 5002 is on the remote removal list, 5003
// is limited to models 1 and 3, and 5004 needs level 5 while the player has 4. 5005 needs exactly
// 4 and stays, so the limit is inclusive.
TEST(ItemControllerPrepare, DropsRemovedItemsOtherModelsAndItemsAboveTheTrophies) {
    OutfitWorld o;
    o.Catalogue({{TypeIndex::Bag,
                  {{.id = 5001}, {.id = 5002}, {.id = 5003, .models = {1, 3}}, {.id = 5004, .level = 5}, {.id = 5005, .level = 4}}}});
    o.SetTutorialDone(true);
    o.SetInt(PrefKeys::kCurLevel, 4);
    // The list is deliberately untidy: blanks, a word, an id no item has and a trailing comma. The
    // word must be logged, and 5002 must still be removed.
    o.w.Remote().removedItem = " 5002, x,9999,";
    // Created before Open, because the message about the bad entry is logged while the lists are
    // prepared.
    LogCatcher log;
    o.Open();
    EXPECT_EQ(Sorted(o.Ids(TypeIndex::Bag)), (std::vector<int>{5001, 5005}));
    EXPECT_TRUE(log.Has("'x'")) << log.All();
    // The selection table has an entry for each category from the start, with 0 for nothing
    // chosen. Skin is the exception, since the body wears the default skin item from the
    // beginning.
    for (const auto& c : Categories())
        EXPECT_EQ(o.items->idItemSelected.at(c.id), c.id == ItemController::kSkinType ? ItemController::kDefaultSkinItem : 0) << c.name;
    EXPECT_FALSE(o.popupDataNull->ActiveSelf());
}

// With no catalogue the scene must still open: the popup shows, the lists are empty, and the
// selection table is filled so that later lookups by type find their key.
TEST(ItemControllerPrepare, WithoutACatalogueShowsTheDataMissingPopup) {
    OutfitWorld o;
    o.Catalogue({{TypeIndex::DressSet, {{.id = 1001}}}});
    // The catalogue set above is wiped again by this hook, which has to be assigned before Open.
    // It holds a reference to the world, so it must not outlive it.
    o.beforeScene = [&o] { o.w.Loader().itemData = ItemData{}; };  // the catalogue could not be had
    LogCatcher log;
    o.Open();
    EXPECT_TRUE(log.Has("Itemdata is null")) << log.All();
    EXPECT_TRUE(o.popupDataNull->ActiveSelf());
    EXPECT_TRUE(o.items->itemData.empty());
    // Asking for the current category's list must give an empty one here, even though itemData has
    // no entry for that category.
    EXPECT_TRUE(o.items->CurrentList().empty());
    EXPECT_EQ(o.items->idItemSelected.at(TypeAt(TypeIndex::DressSet)), 0);
}

// The remote setting {3, 2} means that with fewer than 3 matches played, the first 2 places go to
// free items. The cases sit on both sides of the limit: 2 played is still forced, 3 is a plain
// shuffle.
TEST(ItemControllerPrepare, ForcedShuffleOpensEachListWithFreeItemsWhileFewMatchesWerePlayed) {
    OutfitWorld o;
    // Three of the six dresses are free (1002, 1004, 1006), so there are enough for the two front
    // places and chance can still order the rest.
    const std::vector<CatalogueItem> dresses = {{.id = 1001, .price = 100}, {.id = 1002}, {.id = 1003, .price = 200},
                                           {.id = 1004},               {.id = 1005, .price = 300}, {.id = 1006}};
    // Shoes have a single free item, fewer than the two asked for, so the forced order has to make
    // do with one. The skins mix free and priced items to show that neither rule touches them.
    o.Catalogue({{TypeIndex::DressSet, dresses},
                 {TypeIndex::Shoes, {{.id = 4001, .price = 50}, {.id = 4002, .price = 60}, {.id = 4003}}},
                 {TypeIndex::Skin, {{.id = 41001, .price = 9}, {.id = 41002}, {.id = 41003, .price = 5}}}});
    o.SetTutorialDone(true);
    o.w.Remote().sortItemData = SortItemData{3, 2};
    o.Open();
    auto freeAt = [&](int index, size_t position) {
        return o.items->itemData.at(TypeAt(index)).at(position).price == 0;
    };
    struct Case {
        int played;
        bool forced;
    } cases[] = {{0, true}, {2, true}, {3, false}, {7, false}};
    for (const Case& c : cases) {
        // The count has to be stored before PrepareItemData runs again, since that call chooses
        // between the forced and the plain shuffle.
        o.SetInt(PrefKeys::kNumberMatchPlayedCount, c.played);
        int bothFreeFirst = 0;
        // Fixed seeds make the result repeatable, and forty of them make it unlikely that a plain
        // shuffle passes for a forced one.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            o.w.runtime.Random().gameplay.Seed(seed);
            o.items->PrepareItemData();
            // Whatever the shuffle does, no dress may be lost or doubled.
            EXPECT_EQ(Sorted(o.Ids(TypeIndex::DressSet)), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006}));
            // Skin keeps the catalogue order.
            EXPECT_EQ(o.Ids(TypeIndex::Skin), (std::vector<int>{41001, 41002, 41003})) << seed;
            bool first2 = freeAt(TypeIndex::DressSet, 0) && freeAt(TypeIndex::DressSet, 1);
            bothFreeFirst += first2;
            if (c.forced) {
                EXPECT_TRUE(first2) << "played " << c.played << " seed " << seed;
                EXPECT_TRUE(freeAt(TypeIndex::Shoes, 0)) << "a list with one free item starts with it; seed " << seed;
            }
        }
        if (!c.forced) {
            // A plain shuffle puts two free dresses in front with a chance of 3/6 x 2/5 = 1/5, so
            // it would practically never do so for all 40 seeds. Reaching 40 means the free items
            // are still being forced to the front.
            EXPECT_LT(bothFreeFirst, 40) << "a plain shuffle does not keep free items in front; played " << c.played;
        }
    }
}

// During the tutorial five categories run from dearest to cheapest, with free items last. Prices
// of 100, 300, 0 and 200 for items 1 to 4 give the order 2, 4, 1, 3.
TEST(ItemControllerPrepare, TutorialSortsItsCategoriesByPriceAndShufflesNothing) {
    OutfitWorld o;
    auto priced = [](int base) {
        return std::vector<CatalogueItem>{{.id = base + 1, .price = 100}, {.id = base + 2, .price = 300}, {.id = base + 3},
                                     {.id = base + 4, .price = 200}};
    };
    o.Catalogue({{TypeIndex::DressSet, priced(1000)},
                 {TypeIndex::Shoes, priced(4000)},
                 {TypeIndex::Hair, priced(10000)},
                 {TypeIndex::Lips, priced(12000)},
                 {TypeIndex::Eyes, priced(33000)},
                 {TypeIndex::Bag, priced(5000)}});
    o.SetTutorialDone(false);
    o.Open();
    for (int index : {TypeIndex::DressSet, TypeIndex::Shoes, TypeIndex::Hair, TypeIndex::Lips, TypeIndex::Eyes}) {
        // TypeAt turns a position in the category table into the type id, and the item ids here
        // are built on that id: type 4 for shoes gives base 4000, type 33 for eyes gives 33000.
        int base = TypeAt(index) * 1000;
        EXPECT_EQ(o.Ids(index), (std::vector<int>{base + 2, base + 4, base + 1, base + 3})) << index;
    }
    // Bags are not among the tutorial's sorted categories. Their prices have the same mix, so
    // catalogue order here proves both that no sort and that no shuffle took place.
    EXPECT_EQ(o.Ids(TypeIndex::Bag), (std::vector<int>{5001, 5002, 5003, 5004}));
}

// What the player's model shows after a sequence of choices.
struct Look {
    // The defaults of these fields describe the untouched model, so a case names only what its
    // steps change. The dress slot starts visible because it shows the default body picture.
    bool dressShown = true;
    bool topShown = false;  // top and bottom together
    int shoesOrder = 20;    // the shoe slot's drawing order (the shoes' own order_layer)
    MaskInteraction dress = MaskInteraction::None;
    // Checked even while the bottom is hidden: shoes put on over a marked dress mask the bottom
    // slot too, and that stays until something lifts it.
    MaskInteraction bottom = MaskInteraction::None;
    bool shoesMask = false;
    MaskInteraction hair = MaskInteraction::None;
    bool hatMask = false;
    // True once the body is covered by a dress or by a top and a bottom together. A top alone, or
    // head-wear alone, is not enough.
    bool required = false;  // CheckRequireItem
};

// Dresses, tops, bottoms and shoes with and without the shoe-mask marker, hair, head-wear with
// and without the head marker, a bag, make-up and a skin.
void WearCatalogue(OutfitWorld& o) {
    // The top field does two jobs: it either stands for a second picture of the item, or holds a
    // marker that switches a masking rule and brings no second picture. The pairs in this
    // catalogue differ in that field so both paths can be worn.
    o.Catalogue({{TypeIndex::DressSet, {{.id = 1001, .top = kOwnTop}, {.id = 1002, .top = Item::kShoeMaskMarker}}},
                 {TypeIndex::Top, {{.id = 2001}}},
                 {TypeIndex::Bottom, {{.id = 3001}, {.id = 3002, .top = Item::kShoeMaskMarker}}},
                 {TypeIndex::Shoes, {{.id = 4001, .top = kOwnTop}, {.id = 4002, .top = Item::kShoeMaskMarker, .x = 380, .y = 1200}}},
                 {TypeIndex::Hair, {{.id = 10001, .top = kOwnTop}}},
                 {TypeIndex::Hat, {{.id = 32001}, {.id = 32002, .top = Item::kHeadNoMaskMarker}}},
                 {TypeIndex::Wings, {{.id = 31001, .top = kOwnTop}}},
                 {TypeIndex::Bag, {{.id = 5001, .top = kOwnTop}}},
                 {TypeIndex::Blush, {{.id = 8001}}},
                 {TypeIndex::Lips, {{.id = 12001}}},
                 {TypeIndex::Skin, {{.id = 41001}}}});
    // With the tutorial done, the lists are not put into the tutorial's price order. This must be
    // set before the caller opens the world.
    o.SetTutorialDone(true);
}

// Googletest builds a new fixture object for each test, so what one test wears does not reach the
// next. The catalogue must be in place before Open, which prepares the lists from it.
class ItemControllerWear : public ::testing::Test {
protected:
    void SetUp() override {
        WearCatalogue(o);
        o.Open();
    }
    OutfitWorld o;
};

// The order of the steps matters. Marked shoes put on over a marked dress or bottom mask both
// garment slots, while a marked dress put on after the shoes is masked alone. A plain dress over
// marked shoes is left unmasked and the shoes keep their own order, 20, though the silhouette
// stays on.
TEST(ItemControllerRules, PlacementLayeringAndMaskRules) {
    using MI = MaskInteraction;
    // Marked shoes on a marked garment are drawn just above the dress, so the expected order is
    // derived from the category table and follows it if the table changes.
    const int dressPlusOne = Categories()[TypeIndex::DressSet].order + 1;
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> steps;  // category index, item id
        Look look;
    } cases[] = {
        {"a dress", {{0, 1001}}, {.required = true}},
        {"a top after a dress takes the dress off", {{0, 1001}, {1, 2001}}, {.dressShown = false, .topShown = true}},
        {"a dress after top and bottom", {{1, 2001}, {2, 3001}, {0, 1001}}, {.required = true}},
        {"top and bottom", {{0, 1001}, {1, 2001}, {2, 3001}}, {.dressShown = false, .topShown = true, .required = true}},
        {"marked dress, then marked shoes",
         {{0, 1002}, {3, 4002}},
         {.shoesOrder = dressPlusOne, .dress = MI::VisibleInside, .bottom = MI::VisibleInside, .shoesMask = true, .required = true}},
        {"marked shoes, then a marked dress",
         {{3, 4002}, {0, 1002}},
         {.shoesOrder = dressPlusOne, .dress = MI::VisibleInside, .shoesMask = true, .required = true}},
        {"marked shoes under a plain dress keep their order", {{0, 1001}, {3, 4002}}, {.shoesMask = true, .required = true}},
        {"a plain dress after marked shoes lifts the mask from the dress",
         {{0, 1002}, {3, 4002}, {0, 1001}},
         {.bottom = MI::VisibleInside, .shoesMask = true, .required = true}},
        {"plain shoes after marked ones", {{0, 1002}, {3, 4002}, {3, 4001}}, {.required = true}},
        {"a marked bottom, then marked shoes",
         {{1, 2001}, {2, 3002}, {3, 4002}},
         {.dressShown = false, .topShown = true, .shoesOrder = dressPlusOne, .dress = MI::VisibleInside,
          .bottom = MI::VisibleInside, .shoesMask = true, .required = true}},
        {"a hat masks the hair", {{TypeIndex::Accessory, 32001}}, {.hair = MI::VisibleInside, .hatMask = true}},
        {"head-wear with the head marker leaves the hair whole", {{TypeIndex::Accessory, 32002}}, {}},
        {"head-wear marker after a hat", {{TypeIndex::Accessory, 32001}, {TypeIndex::Accessory, 32002}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that masks, drawing order and selections left by the case
        // before cannot satisfy this one. A failed ASSERT ends the whole test, not just the case.
        OutfitWorld o;
        WearCatalogue(o);
        o.Open();
        for (auto [index, id] : c.steps) ASSERT_TRUE(o.Wear(index, id)) << id;
        const Look& e = c.look;
        EXPECT_EQ(Shown(o.Slot(TypeIndex::DressSet)), e.dressShown);
        EXPECT_EQ(Shown(o.Slot(TypeIndex::Top)), e.topShown);
        // Top and bottom are shown and hidden as a pair: wearing just a top also turns the bottom
        // slot on and the dress slot off.
        EXPECT_EQ(Shown(o.Slot(TypeIndex::Bottom)), e.topShown);
        EXPECT_EQ(o.Slot(TypeIndex::Shoes)->GetNode().sortingOrder, e.shoesOrder);
        EXPECT_EQ(o.Slot(TypeIndex::DressSet)->maskInteraction, e.dress);
        EXPECT_EQ(o.Slot(TypeIndex::Bottom)->maskInteraction, e.bottom);
        EXPECT_EQ(o.player->shoesMask->GetNode().ActiveSelf(), e.shoesMask);
        EXPECT_EQ(o.Slot(TypeIndex::Hair)->maskInteraction, e.hair);
        // Hair has a second layer behind the head. Both layers need the same mask setting, or hair
        // cut away in front would still show behind the hat.
        EXPECT_EQ(ModelRig::BackLayer(o.Slot(TypeIndex::Hair))->maskInteraction, e.hair);
        EXPECT_EQ(o.player->hatMask->GetNode().ActiveSelf(), e.hatMask);
        EXPECT_EQ(o.items->CheckRequireItem(), e.required);
        // Hiding the dress is not enough. Its picture returns to the default and its selection is
        // cleared, so a dress that is no longer seen does not count as chosen.
        if (!e.dressShown) {
            EXPECT_EQ(NameOf(o.Slot(TypeIndex::DressSet)->sprite), "body/dress");
            EXPECT_EQ(o.items->idItemSelected.at(TypeAt(TypeIndex::DressSet)), 0);
        }
        if (e.shoesMask) {
            EXPECT_TRUE(o.player->shoesMask->sprite);
            // The silhouette lies on the shoes.
            Vec3 mask = o.player->shoesMask->GetNode().WorldPosition(), shoes = o.Slot(TypeIndex::Shoes)->GetNode().WorldPosition();
            EXPECT_NEAR(mask.x, shoes.x, 1e-4);
            EXPECT_NEAR(mask.y, shoes.y, 1e-4);
            // The cases that turn the silhouette on all end up in shoes 4002, so one fixed height,
            // from that item's y of 1200, fits them all.
            EXPECT_NEAR(shoes.y, -5.33f, 1e-3);
        }
        if (e.hatMask) {
            // Head-wear is chosen through the accessory category but hangs in a sub-slot of its
            // own type, so its position has to be read there and not from the accessory slot.
            SubTypeItem* hat = o.items->SubSlot(ItemController::kHeadWearType);
            ASSERT_TRUE(hat);
            EXPECT_TRUE(o.player->hatMask->sprite);
            // Both hat masks must use the same silhouette, and the outer one must lie exactly on
            // the hat, or the hair would be cut along the wrong edge.
            EXPECT_EQ(o.player->hatMask->sprite, o.player->hatInnerMask->sprite);
            Vec3 a = o.player->hatMask->GetNode().WorldPosition(), b = hat->GetNode().WorldPosition();
            EXPECT_NEAR(a.x, b.x, 1e-4);
            EXPECT_NEAR(a.y, b.y, 1e-4);
        }
    }
}

// Goes from an item with a second picture to one without, in both categories, since a leftover
// from the first item would show up beside the second.
TEST_F(ItemControllerWear, SecondPicturesGoOnTheBackLayerAndTheShoeStraps) {
    ASSERT_TRUE(o.Wear(TypeIndex::Shoes, 4001));
    SpriteRenderer* straps = ModelRig::TopLayer(o.Slot(TypeIndex::Shoes));
    ASSERT_TRUE(straps && straps->sprite);
    EXPECT_TRUE(straps->GetNode().ActiveSelf());
    // Marked shoes have no straps of their own: the old ones go.
    ASSERT_TRUE(o.Wear(TypeIndex::Shoes, 4002));
    EXPECT_FALSE(straps->sprite);

    ASSERT_TRUE(o.Wear(TypeIndex::DressSet, 1001));
    SpriteRenderer* back = ModelRig::BackLayer(o.Slot(TypeIndex::DressSet));
    EXPECT_TRUE(back->sprite && back->GetNode().ActiveSelf());
    ASSERT_TRUE(o.Wear(TypeIndex::DressSet, 1002));
    // The dress's back layer is judged by its active flag, while the straps above are judged by
    // their sprite. Either way the old second picture is no longer drawn.
    EXPECT_FALSE(back->GetNode().ActiveSelf());
    EXPECT_EQ(o.PlayerScore(TypeIndex::DressSet), 20);  // style 1 x factor 1 x 20
}

// The cases share one world, so each must leave its slot clean for the next. Dress, hair, lips and
// skin fall back to a default picture, while blush and bag fall back to an empty slot.
TEST_F(ItemControllerWear, TakingAnItemOffPutsTheDefaultBackAndItsScore) {
    struct Case {
        int index;
        int id;
        std::string picture;  // what the slot shows afterwards
    } cases[] = {
        {TypeIndex::DressSet, 1001, "body/dress"}, {TypeIndex::Hair, 10001, "default_0"}, {TypeIndex::Lips, 12001, "default_1"},
        {TypeIndex::Blush, 8001, "<none>"},        {TypeIndex::Bag, 5001, "<none>"},      {TypeIndex::Skin, 41001, "default_model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Categories()[c.index].name);
        ASSERT_TRUE(o.Wear(c.index, c.id));
        SpriteRenderer* slot = o.Slot(c.index);
        // Shows that the item's picture really arrived. Without this, the check after taking it
        // off could pass with nothing ever worn.
        EXPECT_NE(NameOf(slot->sprite), c.picture);
        // Of the categories tried here only lips make this true; blush alone does not.
        EXPECT_EQ(o.items->CheckHaveMakeup(), c.index == TypeIndex::Lips);
        // With true as the first argument the current category is taken off, and the type argument
        // is left at 0. With false, as in the hat test, the second argument names the one
        // accessory type to remove.
        o.items->RemoveItem(true, 0, true);
        EXPECT_EQ(NameOf(slot->sprite), c.picture);
        // The default skin is an item, and counts as worn again.
        EXPECT_EQ(o.items->idItemSelected.at(TypeAt(c.index)), c.index == TypeIndex::Skin ? ItemController::kDefaultSkinItem : 0);
        // The score does not simply drop to 0: it returns to the category's default score times
        // 20, the same factor a worn item gets.
        EXPECT_EQ(o.PlayerScore(c.index), o.score->defaultScore[TypeAt(c.index)] * 20);
        SpriteRenderer* back = ModelRig::BackLayer(slot);
        EXPECT_TRUE(!back->sprite || !back->GetNode().ActiveSelf()) << "no second picture is left showing";
        EXPECT_FALSE(o.items->CheckHaveMakeup());
    }
    // The cast is to a reference, so it throws if the runtime does not use the recording audio,
    // instead of handing back a null pointer.
    auto& audio = dynamic_cast<RecordingAudio&>(o.w.runtime.GetAudio());
    ASSERT_FALSE(audio.played.empty());
    EXPECT_EQ(audio.played.back().clip, "item_deselect");
}

// The dress stays on while the shoes come off, so the shoes have to undo a mask they set on other
// slots: the dress and also the bottom, which is not even visible here.
TEST_F(ItemControllerWear, TakingOffMarkedShoesLiftsTheMaskFromTheGarments) {
    ASSERT_TRUE(o.Wear(TypeIndex::DressSet, 1002));
    ASSERT_TRUE(o.Wear(TypeIndex::Shoes, 4002));
    // The mask must be on at this point, or the checks for its removal would prove nothing.
    ASSERT_EQ(o.Slot(TypeIndex::DressSet)->maskInteraction, MaskInteraction::VisibleInside);
    o.items->RemoveItem(true, 0, true);
    EXPECT_FALSE(o.player->shoesMask->GetNode().ActiveSelf());
    EXPECT_EQ(o.Slot(TypeIndex::DressSet)->maskInteraction, MaskInteraction::None);
    EXPECT_EQ(o.Slot(TypeIndex::Bottom)->maskInteraction, MaskInteraction::None);
    // Shoes have no default picture to go back to, so the slot ends up empty.
    EXPECT_FALSE(o.Slot(TypeIndex::Shoes)->sprite);
}

TEST_F(ItemControllerWear, TakingOffTheHatUnmasksTheHair) {
    ASSERT_TRUE(o.Wear(TypeIndex::Accessory, 32001));
    SubTypeItem* hat = o.items->SubSlot(ItemController::kHeadWearType);
    ASSERT_TRUE(hat && hat->spriteRenderer->sprite);
    // The hat was worn through the accessory category, but false together with the head-wear type
    // takes off just that sub-slot.
    o.items->RemoveItem(false, ItemController::kHeadWearType, true);
    EXPECT_FALSE(hat->spriteRenderer->sprite);
    EXPECT_FALSE(o.player->hatMask->GetNode().ActiveSelf());
    EXPECT_FALSE(o.player->hatMask->sprite);
    EXPECT_EQ(o.Slot(TypeIndex::Hair)->maskInteraction, MaskInteraction::None);
    EXPECT_EQ(o.items->idItemSelected.at(ItemController::kHeadWearType), 0);

    // Taking all accessories off empties every sub-slot and its back layer.
    ASSERT_TRUE(o.Wear(TypeIndex::Accessory, 32001));
    ASSERT_TRUE(o.Wear(TypeIndex::Accessory, 31001));
    SubTypeItem* wings = o.items->SubSlot(TypeAt(TypeIndex::Wings));
    // The wings bring a picture and a back layer. Both must be there now, since the end of the
    // test checks that both are gone.
    ASSERT_TRUE(wings && wings->spriteRenderer->sprite && ModelRig::BackLayer(wings->spriteRenderer)->sprite);
    EXPECT_EQ(o.items->GetAccessoryChildType(31001), TypeAt(TypeIndex::Wings));
    // 5001 is a bag and not an accessory, so -1 is returned in place of a type.
    EXPECT_EQ(o.items->GetAccessoryChildType(5001), -1);
    // One accessory off leaves the others on.
    o.items->RemoveItem(false, TypeAt(TypeIndex::Wings), true);
    EXPECT_FALSE(wings->spriteRenderer->sprite);
    EXPECT_TRUE(hat->spriteRenderer->sprite);
    EXPECT_EQ(o.items->idItemSelected.at(ItemController::kHeadWearType), 32001);
    // The wings go back on so that two sub-slots are filled when the whole category is taken off.
    ASSERT_TRUE(o.Wear(TypeIndex::Accessory, 31001));
    o.items->RemoveItem(true, 0, true);
    for (SubTypeItem* sub : {hat, wings}) {
        EXPECT_FALSE(sub->spriteRenderer->sprite);
        EXPECT_FALSE(ModelRig::BackLayer(sub->spriteRenderer)->sprite);
        // The sub-slot's own id is the key for both the selection and the score, so an accessory
        // taken off must be cleared under that key as well as on the model.
        EXPECT_EQ(o.items->idItemSelected.at(sub->data.id), 0);
        EXPECT_EQ(o.score->playerItemScore[sub->data.id], 0);
    }
    EXPECT_FALSE(o.player->hatMask->GetNode().ActiveSelf());
}

TEST_F(ItemControllerWear, OnlyCategoryChangesAfterTheOpeningOneSound) {
    auto& audio = dynamic_cast<RecordingAudio&>(o.w.runtime.GetAudio());
    // Counts only the category sound, so other clips played in between do not upset the numbers.
    auto sounds = [&] {
        return std::count_if(audio.played.begin(), audio.played.end(), [](const auto& p) { return p.clip == "tap_category"; });
    };
    o.items->ChangeType(TypeIndex::Shoes);
    EXPECT_EQ(sounds(), 0) << "the opening category";
    o.items->ChangeType(TypeIndex::Hair);
    EXPECT_EQ(sounds(), 1);
    // The flag silences the next category change: the count stays at 1, though the category and
    // its slot do change to lips.
    o.items->isFirstMakeup = true;  // the make-up tab opens
    o.items->ChangeType(TypeIndex::Lips);
    EXPECT_EQ(sounds(), 1);
    EXPECT_EQ(o.items->typeID, TypeAt(TypeIndex::Lips));
    EXPECT_EQ(o.items->spriteRenderer, o.Slot(TypeIndex::Lips));
    o.items->ChangeType(TypeIndex::Hat);
    EXPECT_EQ(o.items->spriteRenderer, o.Slot(TypeIndex::Accessory)) << "accessories draw in the accessory slot";
    o.items->ChangeType(99);  // not a category: logged, nothing changes
    EXPECT_EQ(o.items->typeIndex, TypeIndex::Hat);
}

TEST_F(ItemControllerWear, MakeUpViewWearsOnTheCurrentSlotWithoutTheSparkle) {
    // The controller sits on an inactive node and gets just the fields this test needs: the
    // make-up state and a submit button.
    Node* node = o.w.runtime.CreateNode("UIController");
    node->SetActive(false);
    auto* ui = node->Add<UIController>();
    ui->btnSubmit = node->CreateChild("btnSubmit");
    auto* submit = ui->btnSubmit->Add<Button>();
    ui->state_gameplay = STATE_GAMEPLAY::Makeup;
    // Stopped beforehand, so that the sparkle playing later could only come from wearing the lips.
    o.player->sparkle->Stop(true);

    ASSERT_TRUE(o.Wear(TypeIndex::Lips, 12001));
    SpriteRenderer* lips = o.Slot(TypeIndex::Lips);
    EXPECT_EQ(o.items->idItemSelected.at(TypeAt(TypeIndex::Lips)), 12001);
    EXPECT_NE(NameOf(lips->sprite), "default_1");
    // Make-up positions are given at four times the design size.
    EXPECT_NEAR(lips->GetNode().localPosition.x, -2.8125f, 1e-4);
    EXPECT_NEAR(lips->GetNode().localPosition.y, 5.0025f, 1e-4);
    EXPECT_FALSE(o.player->sparkle->IsPlaying());
    EXPECT_EQ(o.PlayerScore(TypeIndex::Lips), 20);

    submit->interactable = false;  // a tried-on item had disabled it
    // Taking the item off must also make the submit button usable again, or the player could not
    // leave the make-up view after trying something on.
    o.items->RemoveItem(true, 0, true);
    EXPECT_TRUE(submit->interactable);
    EXPECT_EQ(NameOf(lips->sprite), "default_1");
}

// What decides is whether the item still has to be paid for. A price of 100 is taken off on
// leaving, price 0 stays, and a vip item stays in spite of its price of 100. Accessories and
// dresses follow the same rule.
TEST(ItemControllerLeave, LeavingACategoryTakesOffAnItemThatIsOnlyTriedOn) {
    struct Case {
        const char* what;
        int index;
        CatalogueItem item;
        bool kept;
    } cases[] = {
        {"an unpaid accessory", TypeIndex::Accessory, {.id = 32003, .price = 100}, false},
        {"a free accessory", TypeIndex::Accessory, {.id = 32001}, true},
        {"a vip accessory", TypeIndex::Accessory, {.id = 32004, .price = 100, .vip = 1}, true},
        {"an unpaid dress", TypeIndex::DressSet, {.id = 1003, .price = 100}, false},
        {"a free dress", TypeIndex::DressSet, {.id = 1001}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutfitWorld o;
        const bool accessory = c.index == TypeIndex::Accessory;
        // The accessory is listed under Hat although it is worn through Accessory. The bag is
        // there to give the test another category to move to.
        o.Catalogue({{accessory ? TypeIndex::Hat : TypeIndex::DressSet, {c.item}}, {TypeIndex::Bag, {{.id = 5001}}}});
        o.SetTutorialDone(true);
        o.Open();
        ASSERT_TRUE(o.Wear(c.index, c.item.id));
        // An accessory is recorded under its own type, not under the shared accessory category, so
        // the selection, score and slot must be looked up with that type.
        const int recorded = accessory ? ItemController::kHeadWearType : TypeAt(TypeIndex::DressSet);
        SpriteRenderer* slot = accessory ? o.items->SubSlot(recorded)->spriteRenderer : o.Slot(TypeIndex::DressSet);
        ASSERT_EQ(o.items->idItemSelected.at(recorded), c.item.id);
        ASSERT_EQ(o.score->playerItemScore[recorded], 20);
        o.items->ChangeType(TypeIndex::Bag);
        EXPECT_EQ(o.items->idItemSelected.at(recorded), c.kept ? c.item.id : 0);
        EXPECT_EQ(o.score->playerItemScore[recorded], c.kept ? 20 : 0);
        // An accessory taken off leaves an empty sub-slot, while the dress slot falls back to the
        // default body picture, so the two need different checks.
        if (accessory) {
            EXPECT_EQ(slot->sprite != nullptr, c.kept);
        } else {
            EXPECT_EQ(NameOf(slot->sprite) == "body/dress", !c.kept);
        }
    }
}

// A skin tried on and taken off, by leaving the category or while the skins are listed: the body
// shows the default skin, which counts as worn again (and is reported at the end of the match).
TEST(ItemControllerOnTheScreen, TakingATriedOnSkinOffWearsTheDefaultSkinAgain) {
    // There are two ways to lose a tried-on skin, and both must end in the same state. Each pass
    // opens its own screen, and the controller is fetched through its instance after that.
    for (bool inTheList : {false, true}) {
        SCOPED_TRACE(inTheList ? "taken off with the skins listed" : "another category chosen");
        ScreenWorld w;
        w.TutorialDone(true);
        w.Open(31);  // a task that scores the skin
        w.Run(6);
        w.CloseTaskPopup();
        ItemController& items = *ItemController::instance;
        ItemScrollView& list = *items.OSAItem;
        ASSERT_EQ(items.idItemSelected.at(ItemController::kSkinType), ItemController::kDefaultSkinItem);
        w.Clothing(TypeIndex::Skin)->OnClick(false);
        w.Run(1);
        // Finds the position in the list as it is now, skipping the closing cell that is marked
        // isLast. It returns -1 when nothing matches, which the assertions below catch before the
        // value is used as an index.
        auto indexOf = [&](auto match) {
            for (size_t i = 0; i < list.Data.size(); ++i)
                if (!list.Data[i].isLast && match(list.Data[i].item)) return static_cast<int>(i);
            return -1;
        };
        const int unpaid = indexOf([](const Item& item) { return ItemController::IsUnpaid(item); });
        const int standard = indexOf([](const Item& item) { return item.id == ItemController::kDefaultSkinItem; });
        ASSERT_GE(unpaid, 0) << "a fresh install owns no priced skin";
        ASSERT_GE(standard, 0);
        SpriteRenderer* slot = items.typeSprite[TypeIndex::Skin];
        // Kept while the default skin is worn, to compare with after the tried-on skin has gone.
        const SpritePtr body = slot->sprite;
        list.TapItem(unpaid);
        w.Run(0.2);
        ASSERT_EQ(items.idItemSelected.at(ItemController::kSkinType), list.Data[unpaid].item.id) << "tried on";
        ASSERT_NE(slot->sprite, body);

        if (inTheList) {
            items.RemoveItem(true, 0, true);
            w.Run(0.2);
            Node* cell = list.CellNode(standard);
            ASSERT_TRUE(cell);
            EXPECT_TRUE(cell->Get<MyListItemViewsHolder>()->tick->ActiveSelf()) << "the default skin's cell shows it worn";
        } else {
            // Leaving for another category takes the unpaid skin off without any call to
            // RemoveItem here.
            w.Clothing(TypeIndex::DressSet)->OnClick(false);
            w.Run(1);
        }
        EXPECT_EQ(items.idItemSelected.at(ItemController::kSkinType), ItemController::kDefaultSkinItem);
        EXPECT_EQ(slot->sprite, body);
        // Ends the match, which sends the end_match event. Its type_41 entry must hold the default
        // skin's id, not 0 and not the skin that was tried on.
        GameController::instance->ReturnHome(true);
        const auto ends = w.Events("end_match");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ScreenWorld::Param(ends[0], "type_41"), std::to_string(ItemController::kDefaultSkinItem));
    }
}

// The choice is recorded at once, while the picture and score follow when loading ends. A category
// change in between drops both; losing the list cell does not, because the picture belongs to the
// model and not to the cell.
TEST(ItemControllerPictures, PicturesThatArriveAfterACategoryChangeAreDropped) {
    struct Case {
        const char* what;
        bool changeCategory;
        bool destroyCell;
        bool applied;
    } cases[] = {
        {"applied when they arrive", false, false, true},
        {"dropped after a category change", true, false, false},
        {"applied when the list cell went away meanwhile", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutfitWorld o;
        o.w.StartServer();
        o.Catalogue({{TypeIndex::DressSet, {{.id = 1005, .served = true}}}, {TypeIndex::Bag, {{.id = 5001}}}});
        o.SetTutorialDone(true);
        o.Open();
        // Stands in for a list cell. The child named "loading" is the spinner that is turned on
        // while the picture is fetched.
        Node* cell = o.w.runtime.CreateNode("cell");
        Node* spinner = cell->CreateChild("loading");
        spinner->SetActive(false);
        ASSERT_TRUE(o.Wear(TypeIndex::DressSet, 1005, cell));
        EXPECT_TRUE(spinner->ActiveSelf()) << "the spinner turns while the picture loads";
        EXPECT_EQ(NameOf(o.Slot(TypeIndex::DressSet)->sprite), "body/dress") << "a served picture takes a while";
        if (c.changeCategory) o.items->ChangeType(TypeIndex::Bag);
        auto cellToken = cell->Token();
        if (c.destroyCell) o.w.runtime.DestroyImmediate(cell);
        // The spinner is destroyed along with its cell, so that case must wait on isLoadDone,
        // while the others can watch the spinner go off.
        if (c.destroyCell)
            ASSERT_TRUE(PumpUntil(o.w.runtime, [&] { return o.items->isLoadDone; }));
        else
            ASSERT_TRUE(PumpUntil(o.w.runtime, [&] { return !spinner->ActiveSelf(); }));
        // Two more frames give a picture that should have been dropped the chance to appear, so
        // its absence means something.
        o.w.runtime.RunFrames(2);
        EXPECT_EQ(NameOf(o.Slot(TypeIndex::DressSet)->sprite) != "body/dress", c.applied);
        // The score goes with the picture: a dropped picture earns nothing even though its item is
        // still in the selection table.
        EXPECT_EQ(o.PlayerScore(TypeIndex::DressSet), c.applied ? 20 : 0);
        // The selection table holds the choice either way.
        EXPECT_EQ(o.items->idItemSelected.at(TypeAt(TypeIndex::DressSet)), 1005);
        EXPECT_TRUE(o.items->isLoadDone);
    }
}

// A bought item's price becomes 0 only when SetPrice is called with true; with false the hat keeps
// its 150. The hired dress is marked with -1 in both cases.
TEST(ItemControllerPrices, BoughtAndHiredItemsAreMarkedInEveryList) {
    struct Case {
        bool isBuy;
        int hatPrice;  // the bought hat, in its own list and in the combined accessory list
    } cases[] = {{true, 0}, {false, 150}};
    for (const Case& c : cases) {
        OutfitWorld o;
        o.Catalogue({{TypeIndex::Hat, {{.id = 32001, .price = 150}}}, {TypeIndex::DressSet, {{.id = 1001, .price = 80}}}});
        o.SetTutorialDone(true);
        o.Open();
        Node* node = o.w.runtime.CreateNode("GameController");
        node->SetActive(false);
        auto* game = node->Add<GameController>();
        // The bought and hired ids are put straight into the controller, so no stored preferences
        // are needed.
        game->saveID = {32001};
        game->saveHireID = {1001};
        o.items->SetPrice(c.isBuy);
        // The hat stands in two lists. Marking just one would show it as bought in one place and
        // still for sale in the other.
        for (int type : {ItemController::kHeadWearType, ItemController::kAccessoryType}) {
            const Item& hat = o.items->itemData.at(type).at(0);
            EXPECT_EQ(hat.price, c.hatPrice) << type;
        }
        EXPECT_EQ(o.items->itemData.at(TypeAt(TypeIndex::DressSet)).at(0).price, -1);
        // The mark -1 is a nonzero price, yet it must not count as unpaid, or a hired dress would
        // come off when its category is left.
        EXPECT_FALSE(ItemController::IsUnpaid(o.items->itemData.at(TypeAt(TypeIndex::DressSet)).at(0)));
    }
}

}  // namespace
}  // namespace vestara::testing
