// The model rig of the match scene: slots built from the category list, drawing orders and masks,
// the default look on both models, position conversion, the dress rule, the result layers,
// placing with the sparkle and picture ownership.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RigTestSupport.h"
#include "engine/Camera.h"
#include "engine/ParticleEffect.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "game/match/TypeIndex.h"
#include "game/rig/ChangeOrderLayerItem.h"
#include "game/rig/DragItemController.h"
#include "game/rig/SlotPictures.h"
#include "game/rig/SubTypeController.h"
#include "game/rig/SubTypeItem.h"

namespace vestara::testing {
namespace {

// Checks how the match scene dresses its two models by building the real scene through RigWorld
// and reading back nodes, sorting orders, masks and sprites. Position conversion is the exception:
// it is static and needs only a list of types. In the fixture tests r.Open() has to come first,
// because it fills the pointers to the player's rig, the rival's rig and their controllers. The
// tests then change the state of ItemController or call it, and look at the player's rig, often
// with the rival's beside it to show what is shared and what stays apart.
TEST(RenderPosition, ConvertsDesignPixelsToSlotPositions) {
    // Only three entries get a category. Earrings, necklace, hair and face mask are left without
    // one, so their index alone has to select the scaled conversion.
    std::vector<Types> types(33);
    types[TypeIndex::Lips].category = "make_up";
    types[TypeIndex::DressSet].category = "dress_up";
    types[TypeIndex::Shoes].category = "dress_up";
    // The expected values follow from two centres. Scaled categories are measured from (1500,
    // 2668) and divided by 400: earrings at (375, 667) give -1125 / 400 = -2.8125 and 2001 / 400 =
    // 5.0025. The others are measured from (375, 667) and divided by 100: the dress at (410,
    // 467.5) gives 0.35 and 1.995. Design y grows downwards and world y upwards, hence the flipped
    // sign.
    struct Case {
        const char* what;
        int index;
        float x, y;
        Vec3 expected;
    } cases[] = {
        {"earrings are scaled by 0.25", TypeIndex::Earrings, 375, 667, {-2.8125f, 5.0025f, 0}},
        {"necklace", TypeIndex::Necklace, 1500, 2668, {0, 0, 0}},
        {"hair", TypeIndex::Hair, 1500, 1000, {0, 4.17f, 0}},
        {"face mask", TypeIndex::Facemask, 1500, 2668, {0, 0, 0}},
        {"a make-up category", TypeIndex::Lips, 1600, 2668, {0.25f, 0, 0}},
        {"a dress is not", TypeIndex::DressSet, 410, 467.5f, {0.35f, 1.995f, 0}},
        {"shoes are not", TypeIndex::Shoes, 375, 667, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vec3 p = ModelController::RenderPosition(types, c.index, c.x, c.y);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.what;
        EXPECT_EQ(p.z, 0) << c.what;
    }
}

// Each test gets a fresh world, but the scene is not opened here: a test may have to ship more
// content first, or open without a profile.
class ModelRigTest : public ::testing::Test {
protected:
    RigWorld r;
};

TEST_F(ModelRigTest, BuildsOneSlotPerCategoryOnEachModel) {
    r.Open();
    ASSERT_EQ(r.player->slots.size(), 33u);
    ASSERT_EQ(r.rival->slots.size(), 33u);
    EXPECT_EQ(r.items->typeSprite.size(), 33u);
    EXPECT_EQ(r.competitor->modelItem.size(), 33u);
    for (int i = 0; i < 33; ++i) {
        Node& mine = r.player->slots[i]->GetNode();
        Node& theirs = r.rival->slots[i]->GetNode();
        EXPECT_EQ(mine.Name(), "slot" + std::to_string(i));
        // Back layer and highlight; the shoe's top layer; the accessory's three sub-slots.
        size_t children = i == TypeIndex::Shoes ? 3u : i == TypeIndex::Accessory ? 5u : 2u;
        EXPECT_EQ(mine.ChildCount(), children) << i;
        // These slots are the ones shown at a quarter of their size, which matches the division by
        // 400 instead of 100 in the position conversion. Index 9 is the hair. Scale and conversion
        // have to agree on the list, or a picture lands in the wrong place.
        bool quarter = i == 4 || i == 6 || i == 9 || i == 13 || std::string(Categories()[i].category) == "make_up";
        EXPECT_FLOAT_EQ(mine.localScale.x, quarter ? 0.25f : 1.f) << i;
        EXPECT_EQ(mine.sortingLayer, r.Layer("DressUp")) << i;
        EXPECT_EQ(theirs.sortingLayer, r.Layer("Bot Competitor")) << i;
        // Comparing the two conditions checks both directions: a slot below the limit must have a
        // mask, and a slot at or above it must have none.
        EXPECT_EQ(ModelRig::Order(r.player->slots[i])->itemMask != nullptr, i < ModelRig::kSlotsWithMask) << i;
    }
}

TEST_F(ModelRigTest, OrdersEverySlotMaskAndBackLayer) {
    r.Open();
    for (int i = 0; i < 33; ++i) {
        // The expected order comes from the category table that the world also ships as its types,
        // so both models are held to the same source.
        int o = RigWorld::Order(i);
        for (ModelRig* rig : {r.player, r.rival}) {
            SpriteRenderer* slot = rig->slots[i];
            EXPECT_EQ(slot->GetNode().sortingOrder, o) << i;
            ChangeOrderLayerItem* order = ModelRig::Order(slot);
            ASSERT_TRUE(order->scanRenderer) << i;
            // The scan renderer and the mask sit just above their own slot. For a slot at order 10
            // the scan renderer is at 12, the front of the mask at 12 and its back at 11.
            EXPECT_EQ(order->scanRenderer->GetNode().sortingOrder, o + 2) << i;
            if (order->itemMask) {
                EXPECT_EQ(order->itemMask->frontOrder, o + 2) << i;
                EXPECT_EQ(order->itemMask->backOrder, o + 1) << i;
            }
            bool makeUp = std::string(Categories()[i].category) == "make_up";
            // Back layers mirror the order of their slot, so the further forward a garment is
            // drawn, the further back its rear part goes. Accessories leave this to their
            // sub-slots, which carry their own orders.
            if (i != TypeIndex::Accessory && i != TypeIndex::Skin && !makeUp)
                EXPECT_EQ(ModelRig::BackLayer(slot)->GetNode().sortingOrder, -o) << i;
            else
                EXPECT_EQ(ModelRig::BackLayer(slot)->GetNode().sortingOrder, 0) << i;  // untouched
        }
    }
    for (ModelRig* rig : {r.player, r.rival}) {
        // Shoe mask between the bottom and the dress; hat masks around the hair and its back.
        EXPECT_EQ(rig->shoesMask->frontOrder, 33);
        EXPECT_EQ(rig->shoesMask->backOrder, 23);
        // 67 and 65 leave just the order 66 between them, and -65 and -67 leave just -66, the
        // mirrored back layer. A new order for the hair would move all four numbers.
        EXPECT_EQ(rig->hatMask->frontOrder, 67);
        EXPECT_EQ(rig->hatMask->backOrder, 65);
        EXPECT_EQ(rig->hatInnerMask->frontOrder, -65);
        EXPECT_EQ(rig->hatInnerMask->backOrder, -67);
        // A model starts in its dress.
        EXPECT_TRUE(rig->slots[TypeIndex::DressSet]->GetNode().ActiveSelf());
        EXPECT_FALSE(rig->slots[TypeIndex::Top]->GetNode().ActiveSelf());
        EXPECT_FALSE(rig->slots[TypeIndex::Bottom]->GetNode().ActiveSelf());
    }
    EXPECT_EQ(r.items->idItemSelected.at(41), 5);
    // Nothing is chosen yet, and the two sides mark that differently: 0 in the player's selection,
    // -1 in the competitor's items.
    EXPECT_EQ(r.items->idItemSelected.at(1), 0);
    EXPECT_EQ(r.competitor->items.at(1), -1);
}

TEST_F(ModelRigTest, TheShoeMaskFollowsTheDressAndBottomOrders) {
    // With order_layer 10 for the dress and 5 for the bottom, the shoe mask starts at front 11, back 4.
    r.Open();
    LoadDataController& loader = *LoadDataController::instance;
    // The scene is already built, so the changed orders show up only once SetOrderLayerItem reads
    // the types again.
    loader.taskData.types[TypeIndex::DressSet].order_layer = 10;
    loader.taskData.types[TypeIndex::Bottom].order_layer = 5;
    r.items->SetOrderLayerItem();
    EXPECT_EQ(r.player->shoesMask->frontOrder, 11);
    EXPECT_EQ(r.player->shoesMask->backOrder, 4);
    EXPECT_EQ(r.rival->shoesMask->frontOrder, 11);

    // At submit it goes under the garment that is shown.
    r.items->SetShoesMask();
    // SetShoesMask uses one garment instead of two: its order becomes the front and the order
    // below it the back. The dress at 10 gives 10 and 9, the bottom at 5 gives 5 and 4.
    EXPECT_EQ(r.player->shoesMask->frontOrder, 10);
    EXPECT_EQ(r.player->shoesMask->backOrder, 9);
    // The active flags are switched by hand because they are what SetShoesMask goes by when it
    // picks the garment.
    r.player->slots[TypeIndex::DressSet]->GetNode().SetActive(false);
    r.player->slots[TypeIndex::Bottom]->GetNode().SetActive(true);
    r.items->SetShoesMask();
    EXPECT_EQ(r.player->shoesMask->frontOrder, 5);
    EXPECT_EQ(r.player->shoesMask->backOrder, 4);
    r.player->slots[TypeIndex::Bottom]->GetNode().SetActive(false);
    r.items->SetShoesMask();
    EXPECT_EQ(r.player->shoesMask->frontOrder, 5);  // neither shown: unchanged
}

TEST_F(ModelRigTest, BuildsTheAccessorySubSlotsOfTheCatalogue) {
    r.Open();
    for (ModelRig* rig : {r.player, r.rival}) {
        auto* sub = rig->slots[TypeIndex::Accessory]->GetNode().Get<SubTypeController>();
        ASSERT_TRUE(sub);
        ASSERT_EQ(sub->subTypeItems.size(), 3u);  // hat, scarf, wings in catalogue order
        // The ids 32, 29, 31 are not sorted: the sub-slots keep the order in which the topic lists
        // its types, so a position in subTypeItems is no guide to the id.
        EXPECT_EQ(sub->subTypeItems[0]->data.id, 32);
        EXPECT_EQ(sub->subTypeItems[1]->data.id, 29);
        EXPECT_EQ(sub->subTypeItems[2]->data.id, 31);
        Node& hat = sub->subTypeItems[0]->GetNode();
        EXPECT_EQ(hat.sortingOrder, 70);
        EXPECT_EQ(ModelRig::BackLayer(sub->subTypeItems[0]->spriteRenderer)->GetNode().sortingOrder, -70);
        // A sub-slot takes the layer of its own rig. The player and the rival are on different
        // layers, so a fixed one would be wrong for one of them.
        EXPECT_EQ(hat.sortingLayer, rig->slots[0]->GetNode().sortingLayer);
        EXPECT_EQ(hat.ChildCount(), 2u);
    }
}

TEST_F(ModelRigTest, PutsTheDefaultLookOnBothModels) {
    r.Open();
    // The default pictures have to be loaded before the looks can be compared. Open runs three
    // frames after the scene load, and this stops the test if they were not enough.
    ASSERT_TRUE(r.models->DefaultsLoaded());
    for (ModelRig* rig : {r.player, r.rival}) {
        ASSERT_TRUE(rig->modelSprite->sprite);
        EXPECT_EQ(rig->modelSprite->sprite->Name(), "default_model");
        // The skin slot shares the sprite object of the body, not a copy of it, so the pointers
        // are compared.
        EXPECT_EQ(rig->slots[TypeIndex::Skin]->sprite, rig->modelSprite->sprite);
        EXPECT_EQ(rig->slots[TypeIndex::DressSet]->sprite->Name(), "body/dress");
        Vec3 dress = rig->slots[TypeIndex::DressSet]->GetNode().localPosition;
        EXPECT_FLOAT_EQ(dress.x, 0.35f);
        EXPECT_FLOAT_EQ(dress.y, 1.995f);
        EXPECT_EQ(rig->slots[TypeIndex::Top]->sprite->Name(), "body/top");
        EXPECT_EQ(rig->slots[TypeIndex::Bottom]->sprite->Name(), "body/bottom");
        // Model 2's defaults: hair (type 10, index 9) and lips (type 12, index 11), at 4x.
        EXPECT_EQ(rig->slots[TypeIndex::Hair]->sprite->Name(), "default_0");
        Vec3 hair = rig->slots[TypeIndex::Hair]->GetNode().localPosition;
        EXPECT_NEAR(hair.x, 0, 1e-5);
        // The catalogue places the hair at (1500, 1000): x is on the centre, and y gives (2668 -
        // 1000) / 400 = 4.17.
        EXPECT_NEAR(hair.y, 4.17f, 1e-5);
        EXPECT_EQ(rig->slots[TypeIndex::Lips]->sprite->Name(), "default_1");
        // Model 2 names no default for the lens, so that slot stays empty.
        EXPECT_EQ(rig->slots[TypeIndex::Lens]->sprite, nullptr);
    }
    EXPECT_EQ(r.models->currentModel.at(TypeIndex::Hair).sprite->Name(), "default_0");
    EXPECT_EQ(r.models->currentModel.at(TypeIndex::Skin).position.x, 0);
}

TEST_F(ModelRigTest, WithoutAProfileTheCoversComeFromTheProfileRecord) {
    // The scene opened before the main menu made the player profile.
    r.w.Ship("profile", R"({"dressSetDefault":"model/dress_set_default","topDefault":"model/none"})");
    // The record and its picture have to be in place before Open, which builds the scene and puts
    // the covers on.
    WriteFile(r.w.dir.Path() / "pack/sprites/model/dress_set_default.png", Png(6, 6, 6));
    r.Open(false);
    ASSERT_TRUE(r.player->slots[TypeIndex::DressSet]->sprite);
    ASSERT_TRUE(r.rival->slots[TypeIndex::DressSet]->sprite);
    EXPECT_EQ(r.player->slots[TypeIndex::DressSet]->sprite->Name(), "model/dress_set_default");
    EXPECT_EQ(r.rival->slots[TypeIndex::DressSet]->sprite->Name(), "model/dress_set_default");
    EXPECT_EQ(r.player->slots[TypeIndex::Top]->sprite, nullptr);     // no such picture
    EXPECT_EQ(r.player->slots[TypeIndex::Bottom]->sprite, nullptr);  // not named
    // The hair still appears, since it comes from the model catalogue and does not depend on the
    // profile.
    EXPECT_EQ(r.player->slots[TypeIndex::Hair]->sprite->Name(), "default_0");
}

TEST_F(ModelRigTest, TheDressExcludesTopAndBottom) {
    r.Open();
    ItemController& items = *r.items;
    SpriteRenderer* dress = items.typeSprite[TypeIndex::DressSet];
    // A dress is worn.
    dress->sprite = Sprite::FromImage(*ImageCodec::Decode(Png(9, 9, 9)));
    // The dress is moved off its default place so that the return to x = 0.35 can be seen.
    dress->GetNode().localPosition = {1, 1, 0};
    // The selection is keyed by type id, 1 for the dress, 2 for the top and 3 for the bottom,
    // while typeIndex below is a slot index.
    items.idItemSelected[1] = 1001;

    // A top chosen after it: the dress shows its default again and is hidden; top and bottom show.
    items.typeIndex = TypeIndex::Top;
    // HideShowDressSet takes no argument and acts on typeIndex, so the category has to be set
    // before each call.
    items.HideShowDressSet();
    EXPECT_FALSE(dress->GetNode().ActiveSelf());
    EXPECT_EQ(dress->sprite->Name(), "body/dress");
    EXPECT_FLOAT_EQ(dress->GetNode().localPosition.x, 0.35f);
    EXPECT_EQ(items.idItemSelected[1], 0);
    EXPECT_TRUE(items.typeSprite[TypeIndex::Top]->GetNode().ActiveSelf());
    EXPECT_TRUE(items.typeSprite[TypeIndex::Bottom]->GetNode().ActiveSelf());

    // A dress again: top and bottom hidden, cleared and back to their defaults.
    items.idItemSelected[2] = 2001;
    items.idItemSelected[3] = 3001;
    // Emptying the slot makes the later check meaningful: the default top can be there only if the
    // call put it back.
    items.typeSprite[TypeIndex::Top]->sprite = nullptr;
    items.typeIndex = TypeIndex::DressSet;
    items.HideShowDressSet();
    EXPECT_TRUE(dress->GetNode().ActiveSelf());
    EXPECT_FALSE(items.typeSprite[TypeIndex::Top]->GetNode().ActiveSelf());
    EXPECT_FALSE(items.typeSprite[TypeIndex::Bottom]->GetNode().ActiveSelf());
    EXPECT_EQ(items.idItemSelected[2], 0);
    EXPECT_EQ(items.idItemSelected[3], 0);
    EXPECT_EQ(items.typeSprite[TypeIndex::Top]->sprite->Name(), "body/top");

    // Any other category changes nothing.
    items.typeIndex = TypeIndex::Shoes;
    items.HideShowDressSet();
    EXPECT_TRUE(dress->GetNode().ActiveSelf());
}

TEST_F(ModelRigTest, TheResultViewMovesThePlayersWholeModelToAnotherLayer) {
    r.Open();
    // A layer left behind draws over the rest of the look (the body and the skin over the clothes
    // of a loser) or leaves a mask that no longer cuts its renderers.
    Node* shadow = r.player->GetNode().CreateChild("shadow");
    shadow->sortingLayer = r.Layer("DressUp");
    r.items->SetOrderLayerResultScene("PlayerLose");
    int lose = r.Layer("PlayerLose");
    std::vector<Node*> left;
    std::function<void(Node&)> visit = [&](Node& n) {
        // Nodes on a wrong layer are collected rather than failed at once, so one run reports the
        // path of each of them.
        if (n.sortingLayer != lose) left.push_back(&n);
        for (size_t i = 0; i < n.ChildCount(); ++i) visit(*n.Child(i));
    };
    // The walk starts at the children, so the layer of the rig's root node itself is not checked.
    for (size_t i = 0; i < r.player->GetNode().ChildCount(); ++i) visit(*r.player->GetNode().Child(i));
    for (Node* n : left) ADD_FAILURE() << n->Path() << " stays on " << r.w.runtime.Layers().Name(n->sortingLayer);
    EXPECT_EQ(r.player->modelSprite->GetNode().sortingLayer, lose);
    EXPECT_EQ(r.player->slots[TypeIndex::Skin]->GetNode().sortingLayer, lose);
    EXPECT_EQ(r.player->slots[TypeIndex::Jacket]->GetNode().sortingLayer, lose);
    EXPECT_EQ(r.player->hatInnerMask->GetNode().sortingLayer, lose);
    EXPECT_EQ(shadow->sortingLayer, lose);
    // Orders are kept.
    EXPECT_EQ(r.player->slots[TypeIndex::Hair]->GetNode().sortingOrder, r.Order(TypeIndex::Hair));
    EXPECT_EQ(r.rival->slots[TypeIndex::Shoes]->GetNode().sortingLayer, r.Layer("Bot Competitor"));  // the competitor stays
    EXPECT_EQ(r.rival->modelSprite->GetNode().sortingLayer, r.Layer("Bot Competitor"));

    // And back for a win.
    r.items->SetOrderLayerResultScene("DressUp");
    EXPECT_EQ(r.player->modelSprite->GetNode().sortingLayer, r.Layer("DressUp"));
    EXPECT_EQ(r.player->slots[TypeIndex::DressSet]->GetNode().sortingLayer, r.Layer("DressUp"));
    EXPECT_EQ(r.player->hatMask->GetNode().sortingLayer, r.Layer("DressUp"));
}

TEST_F(ModelRigTest, PlacingASlotPlaysTheSparkleExceptForMakeUp) {
    r.Open();
    ItemController& items = *r.items;
    ParticleEffect& sparkle = *r.player->sparkle;
    SpriteRenderer& shoes = *items.typeSprite[TypeIndex::Shoes];
    // The picture is 200 by 100 pixels. At 100 pixels per unit this gives the emitter size of 2 by
    // 1 expected below.
    shoes.sprite = Sprite::FromImage(*ImageCodec::Decode(Png(5, 5, 5, 255, 200, 100)));
    items.typeIndex = TypeIndex::Shoes;
    // Building the scene may already have played the effect, so the checks count from here.
    int plays = sparkle.playCount;
    items.ChangePosition(shoes, 0.4f, -5.2f, 0);
    EXPECT_FLOAT_EQ(shoes.GetNode().localPosition.x, 0.4f);
    EXPECT_FLOAT_EQ(shoes.GetNode().localPosition.y, -5.2f);
    EXPECT_EQ(sparkle.playCount, plays + 1);
    EXPECT_GT(sparkle.stopCount, 0);  // restarted from clear
    Vec3 at = sparkle.GetNode().WorldPosition(), slotAt = shoes.GetNode().WorldPosition();
    EXPECT_NEAR(at.x, slotAt.x, 1e-5);
    EXPECT_NEAR(at.y, slotAt.y, 1e-5);
    EXPECT_NEAR(sparkle.emitterSize.x, 2.0f, 1e-4);
    EXPECT_NEAR(sparkle.emitterSize.y, 1.0f, 1e-4);

    items.typeIndex = TypeIndex::Lips;
    items.ChangePosition(*items.typeSprite[TypeIndex::Lips], 0.1f, 4.f, 0);
    // The count stays where the shoes left it, while the position is still applied: make-up skips
    // the sparkle, not the move.
    EXPECT_EQ(sparkle.playCount, plays + 1);
    EXPECT_FLOAT_EQ(items.typeSprite[TypeIndex::Lips]->GetNode().localPosition.y, 4.f);
}

TEST_F(ModelRigTest, ReplacingAPictureReleasesRunTimePicturesAndKeepsNamedOnes) {
    r.Open();
    SpriteRenderer& slot = *r.items->typeSprite[TypeIndex::Bag];
    SpritePtr loaded = Sprite::FromImage(*ImageCodec::Decode(Png(7, 7, 7)));
    // Weak pointers watch without owning. The sprite is then moved into the slot, which leaves the
    // test with no reference that would keep it alive.
    std::weak_ptr<Sprite> watch = loaded;
    std::weak_ptr<Picture> pixels = loaded->GetPicture();
    ItemController::ReplaceSprite(slot, std::move(loaded));
    ItemController::ReplaceSprite(slot, Sprite::FromImage(*ImageCodec::Decode(Png(8, 8, 8))));
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(pixels.expired());

    // A shipped picture: the library keeps it, pixels and all.
    WriteFile(r.w.dir.Path() / "pack/sprites/ui/badge.png", Png(1, 2, 3));
    SpritePtr shipped = r.sprites.Get("ui/badge");
    ASSERT_TRUE(shipped);
    std::weak_ptr<Sprite> named = shipped;
    ItemController::ReplaceSprite(slot, std::move(shipped));
    ItemController::ReplaceSprite(slot, nullptr);
    ASSERT_FALSE(named.expired());
    // Asking for the name again returns the very same object, so the library held on to it after
    // the slot let go.
    EXPECT_EQ(r.sprites.Get("ui/badge"), named.lock());
    EXPECT_TRUE(named.lock()->GetPicture()->image.Valid());

    // A mask that took the slot's shape keeps it when the slot's picture is replaced.
    SpritePtr shape = Sprite::FromImage(*ImageCodec::Decode(Png(4, 4, 4)));
    std::weak_ptr<Sprite> shapeWatch = shape;
    ItemController::ReplaceSprite(slot, shape);
    SpriteMask& own = *ModelRig::Order(r.items->typeSprite[TypeIndex::DressSet])->itemMask;
    ItemController::ReplaceSprite(own, shape);
    // The test's own reference has to go first, otherwise the sprite would outlive the slot
    // whatever the mask does.
    shape.reset();
    ItemController::ReplaceSprite(slot, nullptr);
    EXPECT_FALSE(shapeWatch.expired());
    // The mask was the last owner, so clearing it frees the shape.
    ItemController::ReplaceSprite(own, nullptr);
    EXPECT_TRUE(shapeWatch.expired());
}

TEST_F(ModelRigTest, TheDefaultPicturesGoWithTheMatchScene) {
    r.Open();
    // Only pictures the scene itself owns are watched. The dress, top and bottom covers belong to
    // the kept-alive profile and would outlive the scene.
    std::weak_ptr<Sprite> hair = r.models->currentModel.at(TypeIndex::Hair).sprite;
    std::weak_ptr<Sprite> body = r.player->modelSprite->sprite;
    ASSERT_FALSE(hair.expired());
    r.w.runtime.GetScenes().Load("MainMenu");
    // The frames let the scene change take effect. From here on the rig and controller pointers in
    // r belong to the scene that was left, so only the static instance and the weak pointers are
    // read.
    r.w.runtime.RunFrames(2);
    EXPECT_EQ(ModelController::instance, nullptr);
    EXPECT_TRUE(hair.expired());
    EXPECT_TRUE(body.expired());
}

TEST_F(ModelRigTest, TheMakeUpToolFollowsTheFingerWithItsOffset) {
    r.Open();
    Node* tool = r.w.runtime.FindPath("GamePlay/gameplay/toolMakeup");
    ASSERT_TRUE(tool);
    auto* drag = tool->Get<DragItemController>();
    ASSERT_TRUE(drag);
    Node* hand = r.w.runtime.CreateNode("hand");
    drag->tutorialHand = hand;
    tool->SetActive(true);
    tool->localPosition = {0, 1, 0};
    // The drag starts 100 px (one unit) below the tool's centre and moves 200 px right and up.
    Vec2 press = WorldToDesign(r.w.runtime, Vec3{0, 0, 0});
    drag->BeginDrag(PointerEvent{press + Vec2{0, 0}, {0, 0}, press});
    EXPECT_FALSE(hand->ActiveSelf());
    // The tool's centre is at y = 1 and the press at y = 0, so the drag keeps a vertical offset of
    // 1.
    EXPECT_NEAR(drag->offsetY, 1.f, 1e-4);
    drag->Drag(PointerEvent{press + Vec2{200, -200}, {200, -200}, press});
    Vec3 w = tool->WorldPosition();
    EXPECT_NEAR(w.x, 2.f, 1e-3);
    // 200 pixels are 2 units, and -200 in design y is upwards. The finger ends at (2, 2), and the
    // offset of 1 lifts the tool to y = 3.
    EXPECT_NEAR(w.y, 3.f, 1e-3);
}

}  // namespace
}  // namespace vestara::testing
