// The item lists of the dress-up screen on a small scene: both tabs built from the game's own cell
// and popup prefabs, the outfit controller holding the category lists, thumbnails from the pack or
// a loopback server, and the make-up buy popup paying through the match controller.
#include "game/match/ItemScrollView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Prefabs.h"
#include "engine/RecyclingList.h"
#include "engine/SpriteLibrary.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "game/ads/IronsourceController.h"
#include "game/analytics/LogTrackingEvent.h"
#include "game/content/ContentTestSupport.h"
#include "game/match/GameController.h"
#include "game/match/HireTimeLeft.h"
#include "game/match/ItemMakeUpScrollView.h"
#include "game/match/MatchTestSupport.h"
#include "game/match/MyListItemViewsHolder.h"
#include "game/match/ScreenTestSupport.h"
#include "game/online/WorldTime.h"
#include "game/shell/PlayerPrefsX.h"
#include "services/FakeAnalytics.h"
#include "services/LocalAdNetwork.h"

namespace vestara::testing {
namespace {

// Length in seconds of a single step at 60 frames per second, for the places that need exactly one
// Tick rather than a span of RunFor.
constexpr double kFrame = 1.0 / 60;

// The path climbs two levels from the test data directory into the game's content, so the cells
// under test are the shipped prefabs. Renaming a node there can fail these tests without any code
// change.
fs::path GameUi() { return fs::path(VESTARA_TEST_DATA) / ".." / ".." / "content" / "ui"; }

// Both tabs as the dress-up screen nests them, and the shared panels.
constexpr const char* kScreen = R"({"root": {"name": "GamePlay", "anchor": "stretch", "canvas": {}, "children": [
  {"name": "listItemTab", "anchor": "right", "rect": {"size": [200, 1200]}, "children": [
    {"name": "list", "anchor": "stretch", "image": {"color": "#FFFFFF00"},
     "list": {"layout": "vertical", "cellSize": [180, 180], "spacing": [0, 8]},
     "children": [{"name": "template", "prefab": "match/item_cell", "active": false}]}]},
  {"name": "makeupTab", "anchor": "bottom", "rect": {"pos": [0, 154], "size": [750, 300]}, "children": [
    {"name": "list", "anchor": "stretch", "image": {"color": "#FFFFFF00"},
     "list": {"layout": "horizontal", "cellSize": [160, 170], "spacing": [10, 0]},
     "children": [{"name": "template", "prefab": "match/makeup_cell", "active": false}]},
    {"name": "popupBuy", "prefab": "match/makeup_buy_popup"}]},
  {"name": "popupNoConnection", "active": false, "anchor": "stretch"},
  {"name": "lockItemToolTips", "active": false, "rect": {"size": [320, 110]}}]}})";

// The unit "1" is priced in cash and "2" in gems, as the icon checks below show. The thumbnail
// path carries a ".bytes" ending that the sources leave out: item 95 has
// "uploads/thumb/95.png.bytes", is shipped as pack/bytes/uploads/thumb/95.png and is served as
// /cdn/uploads/thumb/95.png.
Item Priced(int32_t id, int32_t price, const char* unit = "1") {
    Item item;
    item.id = id;
    item.price = price;
    item.price_unit = unit;
    item.thumb_bottom = "uploads/thumb/" + std::to_string(id) + ".png.bytes";
    item.in_local = 1;
    item.models = {2};
    return item;
}

// Needs the whole chain of parents to be active, not just the node itself. A null node counts as
// hidden, so a check for false also passes when the prefab has no such node; tests that care about
// the difference look at the pointer.
bool Shown(const Node* node) { return node && node->ActiveInHierarchy(); }

// A complete scene per test or table case: a temporary pack on disk, preferences in memory, and
// both tabs with their list components. The usual order is Category, then Rebuild, then IndexOf or
// CellOf, because indexes and cells only exist once the list has been built from the controller's
// data.
class ListWorld {
public:
    // The steps depend on each other. The prefab and sprite files must be on disk before the
    // screen is instantiated, since kScreen nests them by name, and the runtime needs its asset,
    // file and http pointers before the list components are added. The closing Tick gives those
    // components a frame before a test uses them.
    explicit ListWorld(bool tutorialDone = true)
        : prefs(Prefs::Open(":memory:")),
          assets(dir.Path() / "pack"),
          files(dir.Path() / "data/files", dir.Path() / "data/cache"),
          sprites(&assets),
          scene(*prefs) {
        // The cells and the buy popup, and the popup shell the popup nests.
        for (const char* p : {"match/item_cell", "match/makeup_cell", "match/makeup_buy_popup", "common/popup_panel",
                              "common/popup_close"})
            Copy(GameUi() / (std::string(p) + ".json"), dir.Path() / "pack/ui" / (std::string(p) + ".json"));
        // Two different pictures, so that the normal and the selected cell background can be told
        // apart by comparing sprites.
        WriteFile(dir.Path() / "pack/sprites/ui/cell_normal.png", Png(240, 240, 240));
        WriteFile(dir.Path() / "pack/sprites/ui/cell_selected.png", Png(250, 150, 190));
        // Set before the components exist, so that no list is ever built with the wrong tutorial
        // state. The flag decides how many cells a list has and whether its items cost anything.
        PlayerPrefsX::SetBool(*prefs, "IS_TUT_DONE", tutorialDone);
        Runtime& rt = scene.runtime;
        rt.assets = &assets;
        rt.files = &files;
        rt.http = &http;
        rt.sprites = &sprites;
        // Answers from the loopback server are handed over by Poll, so they reach the cells only
        // while a test keeps the runtime ticking.
        rt.AddPoller([this] { http.Poll(); });
        Prefabs prefabs(rt, &assets, &sprites);
        screen = prefabs.InstantiateText(kScreen, "screen", nullptr);
        EXPECT_NE(screen, nullptr);
        // kScreen describes nodes only; the list behaviour is attached here by code. The node
        // names in kScreen are therefore part of the fixture, and renaming one makes the Find
        // calls here or in the tests miss it.
        clothes = screen->Find("listItemTab")->Add<ItemScrollView>();
        makeup = screen->Find("makeupTab")->Add<ItemMakeUpScrollView>();
        rt.Tick(kFrame);
    }

    static void Copy(const fs::path& from, const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
    // The colour 10, 20, 30 is 0x0A141E as a pixel value, which the recycled-cell test uses to
    // recognise a shipped picture.
    void ShipThumb(int32_t id) { WriteFile(dir.Path() / "pack/bytes/uploads/thumb" / (std::to_string(id) + ".png"), Png(10, 20, 30)); }

    // The category at index holds items (with their thumbnails shipped) and is current.
    void Category(int index, std::vector<Item> items, bool shipThumbs = true) {
        for (const Item& item : items)
            if (shipThumbs) ShipThumb(item.id);
        // The thumbnails have to be written before this line, because items is moved from here.
        // The list is stored under Id(index), and typeIndex and typeID are changed together so
        // that they name the same category. A selection made earlier in that category is left as
        // it was.
        scene.outfit->itemData[Id(index)] = std::move(items);
        scene.outfit->typeIndex = index;
        scene.outfit->typeID = Id(index);
    }
    // Runs the scene for a while after the build so that what starts with it can settle. Tests
    // that look at the first moment, such as a thumbnail still fading or loading, call
    // RetrieveDataAndUpdate themselves instead.
    ItemListView& Rebuild(ItemListView& view) {
        view.RetrieveDataAndUpdate();
        scene.runtime.RunFor(0.7);
        return view;
    }
    // Looks the position up in the built data, so tests need not assume where an item landed. The
    // locked last cell stands for no item and is skipped; an id that is not listed gives -1. The
    // result holds only until the next rebuild.
    int IndexOf(const ItemListView& view, int32_t id) const {
        for (size_t i = 0; i < view.Data.size(); ++i)
            if (!view.Data[i].isLast && view.Data[i].item.id == id) return static_cast<int>(i);
        return -1;
    }
    // Only cells in or near the view have a node, so a valid index can still give null after
    // scrolling.
    MyListItemViewsHolder* Cell(const ItemListView& view, int index) const {
        Node* node = view.CellNode(index);
        return node ? node->Get<MyListItemViewsHolder>() : nullptr;
    }
    // Throws where Cell would return null, which fails the test with the item's id instead of
    // crashing on a null cell. The reference is to the cell, not to the item: after a rebuild the
    // same object may show another item.
    MyListItemViewsHolder& CellOf(const ItemListView& view, int32_t id) {
        MyListItemViewsHolder* cell = Cell(view, IndexOf(view, id));
        if (!cell) throw std::runtime_error("no live cell for item " + std::to_string(id));
        return *cell;
    }
    // Zero means that nothing is worn in the category; taking an item off leaves 0 here.
    int32_t Worn(int index) { return scene.outfit->idItemSelected[Id(index)]; }

    // The order of these members matters, since C++ constructs them from top to bottom and
    // destroys them in reverse. The pack and file paths need dir, sprites takes the address of
    // assets, and scene takes *prefs. With scene after all of them, its runtime goes first, while
    // the objects it points to still exist. The raw pointers below own nothing.
    TempDir dir;
    std::unique_ptr<Prefs> prefs;
    Assets assets;
    Files files;
    Http http;
    SpriteLibrary sprites;
    MatchScene scene;
    Node* screen = nullptr;
    ItemScrollView* clothes = nullptr;
    ItemMakeUpScrollView* makeup = nullptr;
};

// ---- Rebuilding --------------------------------------------------------------------------------

TEST(ItemListRebuild, ShapesTheListByTutorialAndCategory) {
    // The cells column includes the locked last cell. After the tutorial 3 items make 4 cells.
    // During the tutorial there is no locked cell, so 8 tops are cut to 5 and 3 earrings stay 3.
    // Lips appear twice because the outcome depends on the list: all 8 in the clothes list, 5 in
    // the make-up list.
    struct Case {
        const char* what;
        bool tutorialDone;
        bool makeUpList;
        int index;
        int items;
        int cells;
    } cases[] = {
        {"after the tutorial: the items and a locked last cell", true, false, TypeIndex::Top, 3, 4},
        {"make-up list after the tutorial", true, true, TypeIndex::Blush, 3, 4},
        {"tutorial: the first five", false, false, TypeIndex::Top, 8, 5},
        {"tutorial: fewer than five stay", false, false, TypeIndex::Earrings, 3, 3},
        {"tutorial dress: all", false, false, TypeIndex::DressSet, 8, 8},
        {"tutorial shoes: all", false, false, TypeIndex::Shoes, 8, 8},
        {"tutorial hair: all", false, false, TypeIndex::Hair, 8, 8},
        {"tutorial lips in the clothes list: all", false, false, TypeIndex::Lips, 8, 8},
        {"tutorial lips in the make-up list: five", false, true, TypeIndex::Lips, 8, 5},
    };
    for (const auto& c : cases) {
        ListWorld w(c.tutorialDone);
        std::vector<Item> items;
        // Every price starts above zero (100, 101 and so on), so a price of 0 found later can only
        // come from the rebuild.
        for (int i = 0; i < c.items; ++i) items.push_back(Priced(1000 + i, 100 + i));
        w.Category(c.index, items);
        // The cast gives both branches the common base type; without it the conditional expression
        // would have two unrelated types and would not compile.
        ItemListView& view = c.makeUpList ? static_cast<ItemListView&>(*w.makeup) : *w.clothes;
        w.Rebuild(view);
        ASSERT_EQ(static_cast<int>(view.Data.size()), c.cells) << c.what;
        EXPECT_EQ(view.list->Count(), c.cells) << c.what;
        // Refers to the controller's own list, not to a copy, because the tutorial rebuild sets
        // the prices to 0 there. It is indexed by cell only in the tutorial cases, where there is
        // no locked cell and the index stays within the items.
        const std::vector<Item>& live = w.scene.outfit->itemData[Id(c.index)];
        for (int i = 0; i < c.cells; ++i) {
            // The clothes tab is 1200 high and a row takes 188 (180 and a gap of 8), so six rows
            // fit whole and the eight-item cases can have rows without a live cell.
            MyListItemViewsHolder* cell = w.Cell(view, i);
            if (!cell) continue;  // scrolled out of view
            bool last = c.tutorialDone && i == c.cells - 1;
            EXPECT_EQ(view.Data[i].isLast, last) << c.what << " cell " << i;
            EXPECT_EQ(Shown(cell->lockNode), last) << c.what << " cell " << i;
            // Priced items show their price, except during the tutorial (all free) and on the last cell.
            EXPECT_EQ(Shown(cell->priceBlock), c.tutorialDone && !last) << c.what << " cell " << i;
            if (!c.tutorialDone) {
                EXPECT_EQ(live[i].price, 0) << c.what << ": the tutorial's items are free for the match";
            }
        }
        if (c.tutorialDone) {
            EXPECT_EQ(live[0].price, 100) << c.what << ": prices are kept";
        }
    }
}

// A remembered cell is a list index of the newest build, and the list scrolls to just after the
// selected cell.
TEST(ItemListRebuild, RemembersTheSelectedCellAndScrollsBesideIt) {
    ListWorld w;
    std::vector<Item> items;
    for (int i = 0; i < 12; ++i) items.push_back(Priced(2000 + i, 0));
    w.Category(TypeIndex::Top, items);
    // The selection has to be in place before the rebuild, because the build is what remembers the
    // cell and scrolls to it. Item 2009 is the tenth of twelve: at 188 a row, index 9 starts 1692
    // down, well outside a view 1200 high, so the list cannot show it without scrolling.
    w.scene.outfit->idItemSelected[Id(TypeIndex::Top)] = 2009;
    w.Rebuild(*w.clothes);
    int selected = w.IndexOf(*w.clothes, 2009);
    EXPECT_EQ(w.clothes->recentSelectedID.at(Id(TypeIndex::Top)), selected);
    auto [first, last] = w.clothes->list->VisibleRange();
    EXPECT_LE(first, selected);
    // The neighbour below must be in view as well, not only the selected cell. There is one even
    // for the last item, since the locked cell follows it.
    EXPECT_GE(last, selected + 1);
    EXPECT_GT(w.clothes->list->ScrollOffset(), 0) << "scrolled down to the selection";
    EXPECT_EQ(w.clothes->RememberedCellNode(Id(TypeIndex::Top)), w.clothes->CellNode(selected));
}

// ---- Cell looks --------------------------------------------------------------------------------

TEST(ItemListCell, ShowsEachStateOfTheItem) {
    constexpr int32_t kFree = 31, kVip = 32, kCash = 33, kGem = 34;
    // The columns follow one rule. A selected item always gets the selected background. If nothing
    // is left to pay it also gets the tick; otherwise it gets the buy block in place of its price.
    // The cash and gem icons belong to the price block and disappear with it.
    struct Case {
        const char* what;
        int32_t id;
        bool selected;
        bool tick, selectedBackground, price, cashIcon, gemIcon, buyBlock;
    } cases[] = {
        {"free", kFree, false, false, false, false, false, false, false},
        {"free, worn", kFree, true, true, true, false, false, false, false},
        {"vip costs nothing", kVip, false, false, false, false, false, false, false},
        {"vip, worn", kVip, true, true, true, false, false, false, false},
        {"cash price", kCash, false, false, false, true, true, false, false},
        {"cash, tried on", kCash, true, false, true, false, false, false, true},
        {"gem price", kGem, false, false, false, true, false, true, false},
        {"gem, tried on", kGem, true, false, true, false, false, false, true},
    };
    ListWorld w;
    Item vip = Priced(kVip, 300);
    // The item keeps its price of 300, so the hidden price block shows that the vip flag outweighs
    // the price.
    vip.vip = 1;
    w.Category(TypeIndex::Top, {Priced(kFree, 0), vip, Priced(kCash, 120), Priced(kGem, 30, "2")});
    w.Rebuild(*w.clothes);
    SpritePtr normal = w.sprites.Get("ui/cell_normal"), selected = w.sprites.Get("ui/cell_selected");
    // If both sprites were null or the same, the background comparison below could not tell a
    // selected cell from a normal one.
    ASSERT_TRUE(normal && selected && normal != selected);
    for (const auto& c : cases) {
        // The selection is written straight into the controller and only redrawn, so no tap logic
        // is involved. The list is built once and its cells go through all the cases, which also
        // checks that what one state switched on is switched off by the next.
        w.scene.outfit->idItemSelected[Id(TypeIndex::Top)] = c.selected ? c.id : 0;
        w.clothes->RefreshAll();
        MyListItemViewsHolder& cell = w.CellOf(*w.clothes, c.id);
        EXPECT_EQ(Shown(cell.tick), c.tick) << c.what;
        EXPECT_EQ(cell.background->sprite, c.selectedBackground ? selected : normal) << c.what;
        EXPECT_EQ(Shown(cell.priceBlock), c.price) << c.what;
        EXPECT_EQ(Shown(cell.iconCash), c.cashIcon) << c.what;
        EXPECT_EQ(Shown(cell.iconGem), c.gemIcon) << c.what;
        EXPECT_EQ(Shown(cell.buyBlock), c.buyBlock) << c.what;
        EXPECT_FALSE(Shown(cell.lockNode)) << c.what;
        if (c.price) {
            EXPECT_EQ(cell.txtPrice->text, c.id == kCash ? "120" : "30") << c.what;
        }
        if (c.buyBlock) {
            EXPECT_EQ(cell.txtBuyPrice->text, c.id == kCash ? "120" : "30") << c.what;
            EXPECT_EQ(Shown(cell.iconBuyCash), c.id == kCash) << c.what;
        }
    }
}

// The sale tag marks items still to pay while the flash-sale discount runs, with the part taken
// off the price.
TEST(ItemListCell, ShowsTheSaleTagOnUnpaidItemsWhileTheDiscountRuns) {
    constexpr int64_t kNow = 1700000000;
    struct Case {
        const char* what;
        bool running;
        int32_t id;
        bool selected;
        bool tag;
    } cases[] = {
        {"unpaid, sale on", true, 151, false, true},
        {"unpaid, no sale", false, 151, false, false},
        {"tried on, sale on", true, 151, true, false},
        {"free, sale on", true, 152, false, false},
    };
    for (const auto& c : cases) {
        ListWorld w;
        // The sale is read on the server time.
        w.scene.runtime.CreateNode("WorldTime")->Add<WorldTime>()->AnswerAsFetched(kNow, "test");
        // The ratio is the part still to pay: 0.75 leaves 1 - 0.75 = 0.25 off, shown as "25% OFF".
        // The start and end lie two days either side of kNow, so the dates alone never decide a
        // case.
        w.scene.firebase->saleOff = SaleOff{.start_date = kNow - 2 * 86400, .end_date = kNow + 2 * 86400, .discount_ratio = 0.75f, .minutes_off = 60};
        // This stamp is what separates the cases. One of 60 seconds ago falls inside the 60
        // minutes of minutes_off, and 0 means that no discount is running.
        w.prefs->SetInt("date_bought_discount", c.running ? static_cast<int32_t>(kNow - 60) : 0);
        // As when the catalogue was priced.
        w.scene.loader->isDiscount = w.scene.loader->IsDiscountRunning();
        w.Category(TypeIndex::Top, {Priced(151, 100), Priced(152, 0)});
        w.scene.outfit->idItemSelected[Id(TypeIndex::Top)] = c.selected ? c.id : 0;
        w.Rebuild(*w.clothes);
        EXPECT_EQ(Shown(w.CellOf(*w.clothes, c.id).discountTag), c.tag) << c.what;
        if (c.tag) EXPECT_EQ(w.CellOf(*w.clothes, c.id).txtDiscount->text, "25% OFF") << c.what;
    }
}

// The make-up cell has no buy block: a tried-on item keeps its price in view.
TEST(ItemListCell, MakeUpCellKeepsThePriceWhileTriedOn) {
    ListWorld w;
    w.Category(TypeIndex::Lips, {Priced(41, 80)});
    w.Rebuild(*w.makeup);
    w.scene.outfit->idItemSelected[Id(TypeIndex::Lips)] = 41;
    w.makeup->RefreshAll();
    MyListItemViewsHolder& cell = w.CellOf(*w.makeup, 41);
    // Compared with null rather than through Shown, since the make-up prefab lacks the node
    // altogether. With no buy block to carry the amount, the price block has to stay.
    EXPECT_EQ(cell.buyBlock, nullptr);
    EXPECT_TRUE(Shown(cell.priceBlock));
    EXPECT_FALSE(Shown(cell.tick));
    EXPECT_EQ(cell.background->sprite, w.sprites.Get("ui/cell_selected"));
}

// ---- Taps --------------------------------------------------------------------------------------

TEST(ItemListTap, TryingOnAnUnpaidItemAndTakingItOff) {
    ListWorld w;
    w.Category(TypeIndex::Top, {Priced(51, 0), Priced(52, 150)});
    w.Rebuild(*w.clothes);
    int index = w.IndexOf(*w.clothes, 52);

    ASSERT_TRUE(w.clothes->TapItem(index));
    w.scene.runtime.RunFrames(2);
    EXPECT_EQ(w.Worn(TypeIndex::Top), 52) << "tried on";
    // The same reference serves both halves of the test: a tap redraws the cell in place and does
    // not rebuild the list, so neither the cell nor index goes stale.
    MyListItemViewsHolder& cell = w.CellOf(*w.clothes, 52);
    EXPECT_TRUE(Shown(cell.buyBlock));
    EXPECT_FALSE(Shown(cell.priceBlock));
    EXPECT_FALSE(Shown(cell.tick));
    EXPECT_EQ(w.clothes->recentSelectedID.at(Id(TypeIndex::Top)), index);

    // No frame is run after this tap, so the checks below also require the cell to be redrawn
    // within the tap itself.
    ASSERT_TRUE(w.clothes->TapItem(index));
    EXPECT_EQ(w.Worn(TypeIndex::Top), 0) << "taken off";
    EXPECT_FALSE(Shown(cell.buyBlock));
    EXPECT_TRUE(Shown(cell.priceBlock));
    EXPECT_EQ(cell.txtPrice->text, "150");
    EXPECT_FALSE(w.clothes->HasRememberedCell(Id(TypeIndex::Top)));
}

TEST(ItemListTap, FreeItemsAreWornWithATickAndTheLockShowsTheHint) {
    ListWorld w;
    w.Category(TypeIndex::Top, {Priced(61, 0), Priced(62, 0)});
    w.Rebuild(*w.clothes);
    int first = w.IndexOf(*w.clothes, 61), second = w.IndexOf(*w.clothes, 62);
    // Two taps in a row, because the second has two cells to redraw: the new one gains the tick
    // and the one remembered from the first tap loses it.
    w.clothes->TapItem(first);
    w.clothes->TapItem(second);
    EXPECT_EQ(w.Worn(TypeIndex::Top), 62);
    EXPECT_TRUE(Shown(w.CellOf(*w.clothes, 62).tick));
    EXPECT_FALSE(Shown(w.CellOf(*w.clothes, 61).tick)) << "the previously remembered cell was refreshed";

    // With 2 items the locked cell is index 2. It is found by position, since IndexOf skips it.
    int last = static_cast<int>(w.clothes->Data.size()) - 1;
    Node* hint = w.screen->Find("lockItemToolTips");
    ASSERT_TRUE(w.Cell(*w.clothes, last) && w.Cell(*w.clothes, last)->btnLock);
    w.Cell(*w.clothes, last)->btnLock->Click();
    EXPECT_TRUE(Shown(hint));
    EXPECT_EQ(w.Worn(TypeIndex::Top), 62) << "the last cell wears nothing";
    w.scene.runtime.RunFor(ItemListView::kLockHintSeconds + 0.1);
    EXPECT_FALSE(Shown(hint));
}

TEST(ItemListTap, TheWornSkinStaysOnWhenTapped) {
    ListWorld w;
    w.Category(TypeIndex::Skin, {Priced(5, 0), Priced(161, 0)});
    w.Rebuild(*w.clothes);
    w.clothes->TapItem(w.IndexOf(*w.clothes, 161));
    ASSERT_EQ(w.Worn(TypeIndex::Skin), 161);
    // For a free item in another category a second tap would leave 0; here it must change nothing.
    w.clothes->TapItem(w.IndexOf(*w.clothes, 161));
    EXPECT_EQ(w.Worn(TypeIndex::Skin), 161) << "a skin is changed, never taken off";
    EXPECT_TRUE(Shown(w.CellOf(*w.clothes, 161).tick));
}

TEST(ItemListTap, DuringTheTutorialTheWornItemStaysOn) {
    ListWorld w(false);
    // The dresses come with prices, so wearing one with a tick shows that the rebuild made it
    // free. Outside the tutorial the same tap would only try it on and show the buy block.
    w.Category(TypeIndex::DressSet, {Priced(71, 500), Priced(72, 400)});
    w.Rebuild(*w.clothes);
    int index = w.IndexOf(*w.clothes, 71);
    w.clothes->TapItem(index);
    EXPECT_EQ(w.Worn(TypeIndex::DressSet), 71) << "free during the tutorial: worn at once";
    EXPECT_TRUE(Shown(w.CellOf(*w.clothes, 71).tick));
    w.clothes->TapItem(index);
    EXPECT_EQ(w.Worn(TypeIndex::DressSet), 71) << "the selected cell ignores taps";
}

// ---- Thumbnails --------------------------------------------------------------------------------

TEST(ItemListThumbnail, ArrivesAndFadesIn) {
    ListWorld w;
    w.Category(TypeIndex::Top, {Priced(81, 0)});
    // Rebuild is avoided here because its 0.7 seconds would let the fade run on. A shipped picture
    // is on the cell straight after the build, without a frame in between, and only its alpha
    // still has to rise.
    w.clothes->RetrieveDataAndUpdate();
    MyListItemViewsHolder& cell = w.CellOf(*w.clothes, 81);
    EXPECT_TRUE(cell.thumbnail->sprite != nullptr);
    EXPECT_FALSE(Shown(cell.loading));
    EXPECT_LT(cell.thumbnail->color.a, 0.5f) << "fading in";
    w.scene.runtime.RunFor(ItemListView::kThumbFadeSeconds + 0.1);
    EXPECT_FLOAT_EQ(cell.thumbnail->color.a, 1);
    EXPECT_FALSE(Shown(cell.noConnection));
}

// No picture from any source: the cell turns into the no-connection hint, never a spinner
// forever, and a tap opens the no-connection panel instead of wearing the item.
TEST(ItemListThumbnail, ThatCannotBeHadTurnsTheCellIntoTheNoConnectionHint) {
    enum class Source { NoServer, ServerOff, NotOnServer };
    struct Case {
        const char* what;
        Source source;
    } cases[] = {
        {"not shipped and no server", Source::NoServer},
        {"the server is off", Source::ServerOff},
        {"the server has no such picture", Source::NotOnServer},
    };
    for (const auto& c : cases) {
        ListWorld w;
        // Declared outside the branches so that the answering server lives until the end of the
        // case; inside the branch it would be gone before the request was made.
        std::unique_ptr<LoopbackServer> server;
        std::string base;
        if (c.source == Source::ServerOff) {
            base = LoopbackServer().Url("/");  // the port closes with it
        } else if (c.source == Source::NotOnServer) {
            server = std::make_unique<LoopbackServer>();
            server->Server().Get(R"(/.*)", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
            base = server->Url("/");
        }
        w.scene.firebase->serverApiUrl = base;
        w.scene.firebase->serverResourceUrl = base.empty() ? "" : base + "cdn/";
        // The thumbnails are left out of the pack, so the server is the only remaining source.
        w.Category(TypeIndex::Top, {Priced(91, 0)}, false);
        w.clothes->RetrieveDataAndUpdate();
        MyListItemViewsHolder& cell = w.CellOf(*w.clothes, 91);
        // Waits on the spinner rather than for a fixed time, since how soon a request fails
        // differs between the sources. A spinner that never stops ends the test here, as the
        // checks below would mean nothing.
        ASSERT_TRUE(PumpUntil(w.scene.runtime, [&] { return !Shown(cell.loading); })) << c.what << ": the spinner stays";
        EXPECT_TRUE(Shown(cell.noConnection)) << c.what;
        EXPECT_FALSE(Shown(cell.thumbnailNode)) << c.what;
        EXPECT_TRUE(w.clothes->ThumbnailMissing(91)) << c.what;

        // Goes through the cell's own button, as a player's tap does, so the cell's wiring is
        // tested too.
        cell.tapTarget->Click();
        EXPECT_TRUE(Shown(w.screen->Find("popupNoConnection"))) << c.what;
        EXPECT_EQ(w.Worn(TypeIndex::Top), 0) << c.what;
        // The list remembers that the picture is missing, so redrawing must neither bring the
        // spinner back nor lose the hint.
        w.clothes->RefreshAll();
        EXPECT_TRUE(Shown(cell.noConnection)) << c.what << ": a refresh keeps the hint";
    }
}

// A served thumbnail arrives later over loopback; the cell, recycled meanwhile for another item,
// keeps the newer item's picture.
TEST(ItemListThumbnail, ALateAnswerForARecycledCellIsDropped) {
    ListWorld w;
    LoopbackServer server;
    server.Server().Get(R"(/cdn/uploads/thumb/(\d+)\.png)", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the answer for item 95 until Release is called, which fixes the order: the cell is
        // showing item 96 before the old picture can arrive.
        server.Hang();
        res.set_content(Png(200, 0, 0), "image/png");
    });
    w.scene.firebase->serverResourceUrl = server.Url("/cdn/");
    w.Category(TypeIndex::Top, {Priced(95, 0)}, false);
    w.clothes->RetrieveDataAndUpdate();
    MyListItemViewsHolder& cell = w.CellOf(*w.clothes, 95);
    EXPECT_TRUE(Shown(cell.loading));
    // Another category takes the cell; its picture is shipped.
    w.Category(TypeIndex::Bottom, {Priced(96, 0)});
    w.clothes->RetrieveDataAndUpdate();
    // Compares addresses to make sure that the very same cell was reused. With a fresh cell the
    // late answer would have nothing to overwrite and the test would prove nothing.
    ASSERT_EQ(&w.CellOf(*w.clothes, 96), &cell);
    SpritePtr shown = cell.thumbnail->sprite;
    ASSERT_TRUE(shown);
    server.Release();
    w.scene.runtime.RunFor(0.5);
    EXPECT_EQ(cell.thumbnail->sprite, shown);
    // 0x0A141E is the shipped colour 10, 20, 30 of item 96. Had the late picture been accepted,
    // this would be 0xC80000, the served 200, 0, 0.
    EXPECT_EQ(FirstPixel(cell.thumbnail->sprite), 0x0A141Eu);
}

// ---- Hires -------------------------------------------------------------------------------------

TEST(ItemListHire, AnItemHiredInThisMatchShowsTheCountdownAtOnce) {
    ListWorld w;
    w.scene.firebase->hireTime = 3;
    // A fixed device time set before the hire makes the time left predictable.
    w.scene.runtime.GetClock().SetDeviceUtc(1700000000);
    auto* game = w.scene.runtime.CreateNode("GameController")->Add<GameController>();
    w.scene.runtime.Tick(kFrame);
    w.Category(TypeIndex::Top, {Priced(101, 0), Priced(102, 250)});
    w.Rebuild(*w.clothes);
    int index = w.IndexOf(*w.clothes, 102);
    w.clothes->TapItem(index);
    MyListItemViewsHolder& cell = w.CellOf(*w.clothes, 102);
    ASSERT_FALSE(Shown(cell.hireNode));

    game->currentTypeItemHire = "clothes";
    // Despite its name, currentID holds the index of the cell in the list and not the id of the
    // item; the popup tests check the same.
    w.scene.outfit->currentID = index;
    game->HireItem(index);
    EXPECT_TRUE(Shown(cell.hireNode));
    EXPECT_TRUE(Shown(cell.priceBlock));
    // The price block stays on with only its text hidden, because the countdown takes the place of
    // the amount.
    EXPECT_FALSE(Shown(cell.txtPrice ? &cell.txtPrice->GetNode() : nullptr));
    EXPECT_FALSE(Shown(cell.buyBlock));
    EXPECT_TRUE(Shown(cell.tick)) << "a hired item is worn like an owned one";
    ASSERT_NE(cell.hireTimeLeft, nullptr);
    EXPECT_TRUE(cell.hireTimeLeft->IsCounting());
    w.scene.runtime.Tick(kFrame);
    const std::string& left = cell.hireTimeLeft->text->text;
    // The countdown reads as hours and minutes. Three hours start at "03:00", and as soon as a
    // little time has passed it may already read "02:59", so both are right after one frame.
    EXPECT_TRUE(left == "03:00" || left == "02:59") << left;
}

// ---- The make-up buy popup ---------------------------------------------------------------------

TEST(MakeUpBuyPopup, OffersTheHireOnlyWithTheRentFlag) {
    // Only a rent flag of exactly 1 offers the hire. The buy button then moves to x = 110 to make
    // room beside it; otherwise it stays in the middle at 0.
    struct Case {
        const char* what;
        const char* unit;
        int32_t rent;
        bool soft, hire, hireDisabled;
        float buyX;
    } cases[] = {
        // No ad network in this scene: the hire offer shows its disabled twin.
        {"cash with hiring, no ad ready", "1", 1, true, false, true, 110},
        {"cash without hiring", "1", 0, true, false, false, 0},
        {"a flag other than 1 offers no hiring", "1", 2, true, false, false, 0},
        {"gems", "2", 1, false, false, false, 0},
    };
    for (const auto& c : cases) {
        ListWorld w;
        w.scene.firebase->enable_rent_item_by_reward = c.rent;
        w.scene.firebase->hireTime = 1.5f;
        w.Category(TypeIndex::Lips, {Priced(111, 90, c.unit)});
        w.Rebuild(*w.makeup);
        w.makeup->TapItem(w.IndexOf(*w.makeup, 111));
        w.scene.runtime.RunFor(0.4);
        ItemMakeUpScrollView& m = *w.makeup;
        EXPECT_TRUE(m.IsPopupOpen()) << c.what;
        EXPECT_TRUE(Shown(m.popupBuy)) << c.what;
        EXPECT_EQ(w.Worn(TypeIndex::Lips), 111) << c.what << ": worn while the offer is open";
        EXPECT_EQ(w.scene.outfit->currentID, w.IndexOf(m, 111)) << c.what;
        EXPECT_EQ(Shown(m.objItemSoft), c.soft) << c.what;
        EXPECT_EQ(Shown(m.objItemHard), !c.soft) << c.what;
        if (!c.soft) {
            EXPECT_EQ(m.txtPriceHard->text, "90") << c.what;
            // Gem items have a panel of their own without the hire, so the remaining columns of
            // that case are not compared.
            continue;
        }
        EXPECT_EQ(m.txtPrice->text, "90") << c.what;
        EXPECT_EQ(Shown(&m.buttonHire->GetNode()), c.hire) << c.what;
        EXPECT_EQ(Shown(&m.buttonHireDisable->GetNode()), c.hireDisabled) << c.what;
        EXPECT_FLOAT_EQ(m.buttonBuy->GetNode().Rect().anchoredPosition.x, c.buyX) << c.what;
        EXPECT_FLOAT_EQ(m.buttonBuy->GetNode().Rect().anchoredPosition.y, -10) << c.what;
        EXPECT_EQ(Shown(&m.txtHireTime->GetNode()), c.rent == 1) << c.what << ": the hire text goes with the offer";
        // Also taken for the flag 2: the text is filled in there too, although the check above
        // found its node hidden.
        if (c.rent) {
            EXPECT_EQ(m.txtHireTime->text, "Use For 1.5 Hours") << c.what;
        }
    }
}

// With a rewarded ad ready the hire button shows; its tap asks the device's ad network for the
// hire and closes the popup.
TEST(MakeUpBuyPopup, HiresThroughARewardedAdWhenOneIsReady) {
    ListWorld w;
    // The ad's prefabs are not among the files copied into the test pack, so they are loaded from
    // the game's content directory.
    Assets shipped(GameUi().parent_path());
    SpriteLibrary shippedSprites(&shipped);
    Prefabs adPrefabs(w.scene.runtime, &shipped, &shippedSprites);
    LocalAdNetwork network(w.scene.runtime, &adPrefabs);
    Services services;
    services.adNetwork = &network;
    Settings adSettings = Settings::FromJsonText(R"({"ad_app_key":"a1b2c3d4e","ad_rewarded_unit_id":"unit1"})");
    auto* ads = w.scene.Idle("IronsourceController")->Add<IronsourceController>(services, &adSettings, &adPrefabs);
    auto* game = w.scene.runtime.CreateNode("GameController")->Add<GameController>();
    w.scene.runtime.Tick(kFrame);
    ads->StartInit();
    // Built from the network's own delays, so the wait follows when those options change: first
    // the start, then the loading of an ad, with a margin added.
    w.scene.runtime.RunFor(1.0 + network.Options().startDelay + network.Options().loadLatency + 0.2);
    // Without a ready ad the popup would show the disabled twin, and the click on the hire button
    // would test nothing.
    ASSERT_TRUE(ads->RewardedVideoAvailable());

    w.Category(TypeIndex::Lips, {Priced(141, 70), Priced(142, 80)});
    w.Rebuild(*w.makeup);
    w.makeup->TapItem(w.IndexOf(*w.makeup, 141));
    ItemMakeUpScrollView& m = *w.makeup;
    EXPECT_TRUE(Shown(&m.buttonHire->GetNode()));
    EXPECT_FALSE(Shown(&m.buttonHireDisable->GetNode()));
    m.buttonHire->Click();
    EXPECT_TRUE(network.IsShowing());
    EXPECT_EQ(game->currentTypeItemHire, "makeup");
    EXPECT_FALSE(m.IsPopupOpen());
    EXPECT_FALSE(m.buttonHire->interactable) << "one ad per hire: the button waits for the ad's end";

    // The ad to its end and closed: the item is hired, and the next offer's hire button works.
    w.scene.runtime.RunFor(network.Options().countdownSeconds + 0.2);
    Node* close = w.scene.runtime.FindPath("adRewarded/adCloseBtn");
    ASSERT_NE(close, nullptr);
    close->Get<Button>()->Click();
    // Covers the loading of the next ad, so that the second offer has one ready when its hire
    // button is checked.
    w.scene.runtime.RunFor(network.Options().loadLatency + 1.5);
    // A hired item carries the price -1, unlike a bought one, whose price becomes 0.
    EXPECT_EQ(w.scene.outfit->FindItem(141)->price, -1);
    w.makeup->TapItem(w.IndexOf(*w.makeup, 142));
    EXPECT_TRUE(m.IsPopupOpen());
    EXPECT_TRUE(m.buttonHire->interactable) << "ready for the next offer";
}

TEST(MakeUpBuyPopup, BuysWithExactlyEnoughGemsAndRefusesWhenShort) {
    // The two cases sit on either side of the limit for a price of 40: with 40 gems the purchase
    // goes through and leaves 0, with 39 nothing is taken.
    struct Case {
        const char* what;
        int32_t gems;
        bool bought;
    } cases[] = {
        {"exactly the price", 40, true},
        {"one short", 39, false},
    };
    for (const auto& c : cases) {
        // Declared before the world so that it outlives the tracking component, which is given its
        // address.
        FakeAnalytics analytics;
        ListWorld w;
        w.scene.Idle("LogTrackingEvent")->Add<LogTrackingEvent>(&analytics);
        w.scene.loader->topic.name = "Beach";
        auto* game = w.scene.runtime.CreateNode("GameController")->Add<GameController>();
        w.scene.runtime.Tick(kFrame);
        (void)game;
        w.scene.profile->hardCurrency = c.gems;
        w.Category(TypeIndex::Lips, {Priced(121, 40, "2")});
        w.Rebuild(*w.makeup);
        int index = w.IndexOf(*w.makeup, 121);
        w.makeup->TapItem(index);
        w.scene.runtime.RunFor(0.4);
        w.makeup->buttonBuyHard->Click();
        w.scene.runtime.RunFor(0.4);
        const Item* item = w.scene.outfit->FindItem(121);
        ASSERT_NE(item, nullptr);
        if (c.bought) {
            EXPECT_EQ(w.scene.profile->hardCurrency, 0) << c.what;
            EXPECT_EQ(item->price, 0) << c.what;
            EXPECT_FALSE(w.makeup->IsPopupOpen()) << c.what;
            EXPECT_FALSE(Shown(w.makeup->popupBuy)) << c.what << ": hidden after its clip";
            // The sparkle must still be playing 0.4 seconds after the click, by which time the
            // popup has already finished closing.
            EXPECT_TRUE(w.CellOf(*w.makeup, 121).animator->IsPlaying("buy")) << c.what << ": the buy sparkle";
            const FakeAnalytics::Event* e = analytics.Last("normal_buy_item_gem");
            ASSERT_NE(e, nullptr) << c.what;
            EXPECT_EQ(e->params.size(), 2u) << c.what;
        } else {
            EXPECT_EQ(w.scene.profile->hardCurrency, 39) << c.what;
            EXPECT_EQ(item->price, 40) << c.what;
            // A refused purchase leaves the item's id, as text, in the profile. The offer stays
            // open, and no purchase event is sent.
            EXPECT_EQ(w.scene.profile->currentItemID, "121") << c.what;
            EXPECT_TRUE(w.makeup->IsPopupOpen()) << c.what;
            EXPECT_EQ(analytics.Count("normal_buy_item_gem"), 0) << c.what;
        }
    }
}

// The offer belongs to the list it was made from: a rebuilt list or a tab that slides away closes it.
TEST(MakeUpBuyPopup, ClosesWhenTheListChangesOrTheTabHides) {
    for (bool hideTab : {false, true}) {
        ListWorld w;
        w.Category(TypeIndex::Lips, {Priced(171, 60)});
        w.Rebuild(*w.makeup);
        w.makeup->TapItem(w.IndexOf(*w.makeup, 171));
        ASSERT_TRUE(w.makeup->IsPopupOpen());
        if (hideTab) {
            w.screen->Find("makeupTab")->SetActive(false);
            // The tab is switched on again at once because Shown is false for anything under an
            // inactive parent: only with the tab back does the last check tell whether the popup
            // itself was closed.
            w.screen->Find("makeupTab")->SetActive(true);
        } else {
            w.Category(TypeIndex::Eyes, {Priced(172, 0)});
            w.makeup->RetrieveDataAndUpdate();
        }
        w.scene.runtime.RunFor(0.4);
        EXPECT_FALSE(w.makeup->IsPopupOpen()) << hideTab;
        EXPECT_FALSE(Shown(w.makeup->popupBuy)) << hideTab;
    }
}

TEST(MakeUpBuyPopup, ItsCloseControlTakesTheTriedOnItemOff) {
    ListWorld w;
    w.Category(TypeIndex::Lips, {Priced(131, 60)});
    w.Rebuild(*w.makeup);
    w.makeup->TapItem(w.IndexOf(*w.makeup, 131));
    ASSERT_EQ(w.Worn(TypeIndex::Lips), 131);
    // Closing is more than hiding: the item was only tried on, so it comes off, its cell is
    // forgotten, and the price is back in view.
    w.makeup->btnClose->Click();
    w.scene.runtime.RunFor(0.4);
    EXPECT_EQ(w.Worn(TypeIndex::Lips), 0);
    EXPECT_FALSE(Shown(w.makeup->popupBuy));
    EXPECT_FALSE(w.makeup->HasRememberedCell(Id(TypeIndex::Lips)));
    EXPECT_TRUE(Shown(w.CellOf(*w.makeup, 131).priceBlock));
}

// ---- On the real dress-up screen ---------------------------------------------------------------

// The shipped match screen: trying on an unpaid item from its cell opens the screen's buy popup
// and blocks submitting; taking it off from the same cell gives both back.
TEST(ItemListOnTheScreen, TryingOnOpensTheBuyPopupAndBlocksSubmitUntilTakenOff) {
    ScreenWorld w;
    w.TutorialDone(true);
    w.Trophies(50);
    w.Open(2381);
    // Waits until the intro is over and the screen has built its first list.
    w.Run(GameController::kIntroDelay + 2);
    ItemScrollView* clothes = ItemScrollView::instance;
    ItemController* items = ItemController::instance;
    ASSERT_TRUE(clothes && items && clothes->list);
    int index = -1;
    // Picks the first item that still costs something instead of a fixed id, so the test survives
    // changes to the shipped catalogue. The loop ends at the first hit, as index is then no longer
    // negative.
    for (int i = 0; i < static_cast<int>(clothes->Data.size()) && index < 0; ++i)
        if (!clothes->Data[i].isLast && ItemController::IsUnpaid(clothes->Data[i].item)) index = i;
    ASSERT_GE(index, 0) << "the first category offers an item to buy";
    const int32_t id = clothes->Data[index].item.id;
    const int32_t key = clothes->KeyOf(clothes->Data[index].item);
    // An item further down may have no live cell, so it is scrolled into view before its node is
    // asked for.
    clothes->list->ScrollToIndex(index, 0);
    Node* cellNode = clothes->CellNode(index);
    ASSERT_NE(cellNode, nullptr);
    auto* cell = cellNode->Get<MyListItemViewsHolder>();
    Button* submit = w.ui->btnSubmit->Get<Button>();
    ASSERT_TRUE(cell && submit);

    cell->tapTarget->Click();
    // Long enough for the popup to finish its slide; the position below is compared with the
    // resting place and would not match on the way.
    w.Run(0.6);
    EXPECT_EQ(items->idItemSelected[key], id);
    EXPECT_TRUE(Shown(cell->buyBlock));
    EXPECT_FALSE(Shown(cell->priceBlock));
    EXPECT_TRUE(w.ui->isShowComfirmBuyPopup);
    EXPECT_FLOAT_EQ(w.ui->popupComfirm->Rect().anchoredPosition.y, UIController::kBuyPopupShownY);
    EXPECT_FALSE(submit->interactable);
    EXPECT_EQ(items->currentID, index);

    // The list is neither scrolled nor rebuilt between the taps, so the cell still shows the same
    // item.
    cell->tapTarget->Click();
    w.Run(0.6);
    EXPECT_EQ(items->idItemSelected[key], 0);
    EXPECT_FALSE(Shown(cell->buyBlock));
    EXPECT_TRUE(Shown(cell->priceBlock));
    EXPECT_TRUE(submit->interactable);
    EXPECT_TRUE(w.ui->btnSubmit->ActiveSelf());
    EXPECT_FLOAT_EQ(w.ui->popupComfirm->Rect().anchoredPosition.y, UIController::kBuyPopupHiddenY);
}

}  // namespace
}  // namespace vestara::testing
