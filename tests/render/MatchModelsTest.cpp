// The two models of the match screen drawn by the real renderer at every step after the look is
// submitted: the submit itself, the competitor's entrance, the player's move behind it, a win and a
// loss. Each worn picture (hat, hair and its back layer, dress, shoes) must show at full strength
// wherever the rig's own order puts it on top and its masks let it through, and a marked gown must
// be cut away outside tall boots' mask: hats with and without the head marker over several hair
// styles. The competitor is given the player's look, so both models are held to the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/SpriteMask.h"
#include "engine/SpriteRenderer.h"
#include "front/FrontEnd.h"
#include "game/judging/GradingScoreAnim.h"
#include "game/match/CompetitorModel.h"
#include "game/match/GameController.h"
#include "game/match/ItemController.h"
#include "game/match/ScoreController.h"
#include "game/match/ScreenTestSupport.h"
#include "game/match/TypeIndex.h"
#include "game/match/TypeController.h"
#include "game/match/UIController.h"
#include "game/match/WinRateController.h"
#include "game/rig/ModelRig.h"
#include "game/rig/SubTypeController.h"
#include "game/rig/SubTypeItem.h"
#include "game/shell/PlayerPrefsX.h"
#include "render/RenderTestSupport.h"

namespace vestara::testing {
namespace {

constexpr int32_t kTask = 31;        // a topic with hats, boots and marked gowns
constexpr int32_t kHatType = 32;     // the head-wear accessory sub-category
constexpr uint8_t kSeenAlpha = 8;    // fainter pixels (mask regions) change no colour
constexpr int kTolerance = 10;
constexpr int kMaxSpread = 40;      // texels around a pixel that vary more are edges, not fill

// Where a sprite's texels land on the design canvas (no rotation on the rig).
struct Placement {
    const Sprite* sprite = nullptr;
    Vec3 position, scale;
    Color tint = Color::White();

    explicit Placement(const SpriteRenderer& r)
        : sprite(r.sprite.get()), position(r.GetNode().WorldPosition()), scale(r.GetNode().WorldScale()), tint(r.color) {}
    explicit Placement(const SpriteMask& m)
        : sprite(m.sprite.get()), position(m.GetNode().WorldPosition()), scale(m.GetNode().WorldScale()) {}

    // Design pixel (x, y) to a texel position of the sprite's picture.
    Vec2 Texel(float x, float y) const {
        const Camera* camera = Camera::main;
        Vec3 c = camera ? camera->GetNode().WorldPosition() : Vec3{};
        float ppu = camera ? camera->PixelsPerUnit() : 100.f;
        float wx = c.x + (x - Camera::kDesignWidth / 2) / ppu, wy = c.y - (y - DesignCanvas::kBaseHeight / 2) / ppu;  // the 9:16 test window
        Vec2 size = sprite->WorldSize();
        Vec2 pivot = sprite->Pivot();
        Rect r = sprite->PixelRect();
        float lx = (wx - position.x) / scale.x, ly = (wy - position.y) / scale.y;
        return {r.x + (lx / size.x + pivot.x) * r.w, r.y + (pivot.y - ly / size.y) * r.h};
    }
    // Texels per design pixel (the box a screen pixel samples from).
    float Density() const {
        const Camera* camera = Camera::main;
        float ppu = camera ? camera->PixelsPerUnit() : 100.f;
        return Sprite::kPixelsPerUnit / (ppu * std::min(std::abs(scale.x), std::abs(scale.y)));
    }
    const uint8_t* At(int u, int v) const {
        const Image& img = sprite->GetPicture()->Pixels();
        Rect r = sprite->PixelRect();
        if (u < int(r.x) || v < int(r.y) || u >= int(r.x + r.w) || v >= int(r.y + r.h) || u >= img.width ||
            v >= img.height)
            return nullptr;
        return img.rgba.data() + (size_t(v) * img.width + u) * 4;
    }
    // Calls fn for every texel a screen pixel at (x, y) and its neighbours draw from.
    template <typename Fn>
    bool AllTexels(float x, float y, Fn fn) const {
        Vec2 t = Texel(x, y);
        int half = std::max(2, int(std::ceil(1.5f * Density())));
        for (int v = int(std::floor(t.y)) - half; v <= int(std::floor(t.y)) + half; ++v)
            for (int u = int(std::floor(t.x)) - half; u <= int(std::floor(t.x)) + half; ++u)
                if (!fn(At(u, v))) return false;
        return true;
    }
};

struct Probe {
    int checked = 0, matched = 0;
    bool offCanvas = false;  // part of the picture lies beyond the canvas (a model sliding off)
};

// One model's pictures as the rig means them: all of its renderers in one stack by sorting order
// (then hierarchy), each cut by the model's masks whose range holds its order, whatever layers
// they are on. A renderer is checked where it is opaque, nothing above it in that stack draws,
// and its masks let it through; there the frame must show its colour.
class ModelPicture {
public:
    explicit ModelPicture(Node& model) {
        std::vector<SpriteRenderer*> renderers;
        model.GetInChildren(renderers);
        for (SpriteRenderer* r : renderers)
            if (Drawn(*r)) drawn_.push_back(r);
        std::vector<SpriteMask*> masks;
        model.GetInChildren(masks);
        for (SpriteMask* m : masks)
            if (m->IsShown() && m->sprite && m->sprite->GetPicture()) masks_.push_back(m);
    }

    // The renderer shows its colour where it is on top and its masks let it through.
    Probe Check(const Image& frame, const SpriteRenderer& target) const {
        Probe probe;
        if (!Drawn(target)) return probe;
        std::vector<Placement> cuts;
        for (const SpriteMask* m : masks_)
            if (m->backOrder < target.GetNode().sortingOrder && target.GetNode().sortingOrder <= m->frontOrder)
                cuts.emplace_back(*m);
        const bool inside = target.maskInteraction == MaskInteraction::VisibleInside;
        if (inside && cuts.empty()) return probe;  // meant to show nowhere
        probe.offCanvas = OffCanvas(frame, target);
        OnTop(frame, target, [&](float px, float py, Rgb want, int spread, Rgb got) {
            if (inside && std::none_of(cuts.begin(), cuts.end(), [&](const Placement& m) { return Inside(m, px, py); }))
                return;
            ++probe.checked;
            if (Near(got, want, kTolerance + spread)) ++probe.matched;
        });
        return probe;
    }

    // The renderer is cut away where it is on top but outside the mask (matched: not shown).
    Probe CheckCut(const Image& frame, const SpriteRenderer& target, const SpriteMask& mask) const {
        Probe probe;
        if (!Drawn(target) || !mask.sprite || !mask.sprite->GetPicture()) return probe;
        Placement cut(mask);
        OnTop(frame, target, [&](float px, float py, Rgb want, int spread, Rgb got) {
            bool outside = cut.AllTexels(px, py, [](const uint8_t* t) { return !t || t[3] < 128; });
            if (!outside) return;
            ++probe.checked;
            if (!Near(got, want, kTolerance + spread)) ++probe.matched;
        });
        return probe;
    }

private:
    static bool Inside(const Placement& mask, float px, float py) {
        return mask.AllTexels(px, py, [](const uint8_t* t) { return t && t[3] >= 128; });
    }

    // The renderer's bounds in design pixels.
    static Rect DesignBounds(const SpriteRenderer& target) {
        Rect b = target.WorldBounds();  // y up, y at the bottom edge
        const Camera* camera = Camera::main;
        float ppu = camera ? camera->PixelsPerUnit() : 100.f;
        Vec3 c = camera ? camera->GetNode().WorldPosition() : Vec3{};
        return {Camera::kDesignWidth / 2 + (b.x - c.x) * ppu, DesignCanvas::kBaseHeight / 2 - (b.y + b.h - c.y) * ppu,
                b.w * ppu, b.h * ppu};
    }
    static bool OffCanvas(const Image& frame, const SpriteRenderer& target) {
        Rect d = DesignBounds(target);
        return d.x < 0 || d.y < 0 || d.x + d.w > frame.width || d.y + d.h > frame.height;
    }

    // Calls fn(x, y, colour, spread, frame pixel) at sample pixels where the renderer is opaque
    // and nothing above it in the rig's order draws.
    template <typename Fn>
    void OnTop(const Image& frame, const SpriteRenderer& target, Fn fn) const {
        Placement self(target);
        std::vector<Placement> above;
        for (const SpriteRenderer* r : drawn_)
            if (Above(*r, target)) above.emplace_back(*r);
        Rect d = DesignBounds(target);
        float x0 = d.x, x1 = d.x + d.w, y0 = d.y, y1 = d.y + d.h;
        int step = std::max(1, int(std::ceil(std::sqrt((x1 - x0) * (y1 - y0) / 1500.f))));
        for (int y = std::max(1, int(y0)); y < std::min(int(y1), frame.height - 1); y += step) {
            for (int x = std::max(1, int(x0)); x < std::min(int(x1), frame.width - 1); x += step) {
                float px = x + 0.5f, py = y + 0.5f;
                int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
                bool opaque = self.AllTexels(px, py, [&](const uint8_t* t) {
                    if (!t || t[3] < 255) return false;
                    for (int k = 0; k < 3; ++k) lo[k] = std::min<int>(lo[k], t[k]), hi[k] = std::max<int>(hi[k], t[k]);
                    return true;
                });
                // A screen pixel mixes the texels around it: the spread of their colours is the
                // error it may show.
                const int spread = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
                if (!opaque || spread > kMaxSpread) continue;
                bool covered = std::any_of(above.begin(), above.end(), [&](const Placement& a) {
                    return !a.AllTexels(px, py, [](const uint8_t* t) { return !t || t[3] < kSeenAlpha; });
                });
                if (covered) continue;
                Vec2 t = self.Texel(px, py);
                const uint8_t* texel = self.At(int(std::floor(t.x)), int(std::floor(t.y)));
                Rgb want{int(std::lround(texel[0] * self.tint.r)), int(std::lround(texel[1] * self.tint.g)),
                         int(std::lround(texel[2] * self.tint.b))};
                fn(px, py, want, spread, PixelAt(frame, x, y));
            }
        }
    }

    static bool Drawn(const SpriteRenderer& r) {
        return r.IsShown() && r.sprite && r.sprite->GetPicture() && r.sprite->GetPicture()->Pixels().Valid();
    }
    // Drawn after target in the rig's own order.
    static bool Above(const SpriteRenderer& r, const SpriteRenderer& target) {
        if (&r == &target) return false;
        const Node &a = r.GetNode(), &b = target.GetNode();
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.hierarchyOrder > b.hierarchyOrder;
    }
    std::vector<SpriteRenderer*> drawn_;
    std::vector<SpriteMask*> masks_;
};

::testing::AssertionResult Shows(const Probe& p) {
    // A picture fully on the canvas must have something to show.
    const int minimum = p.offCanvas ? 0 : 5;
    if (p.checked >= minimum && p.matched * 100 >= p.checked * 97) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p.matched << " of " << p.checked << " visible pixels show the picture (at least "
                                         << minimum << " pixels, 97% wanted)";
}

::testing::AssertionResult CutAway(const Probe& p) {
    if (p.matched * 100 >= p.checked * 97) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p.checked - p.matched << " of " << p.checked
                                         << " pixels outside the mask still show the picture";
}

struct Outfit {
    const char* name;
    int32_t dress, shoes, hair, hat;  // hat 0: none
};

void PrintTo(const Outfit& o, std::ostream* out) { *out << o.name; }

const Outfit kOutfits[] = {
    {"tiara (head marker) over the bun", 1002, 4001, 10004, 32001},
    {"beret over long hair", 1002, 4001, 10001, 32002},
    {"sun hat over waves", 1005, 4002, 10002, 32003},
    {"checked beanie over the ponytail", 1003, 4003, 10003, 32004},
    {"sun hat over the bob", 1001, 4006, 10005, 32003},
    {"beret over curls", 1004, 4004, 10007, 32002},
    {"marked gown in tall boots under a beret", 1007, 4005, 10001, 32002},
    {"marked ball gown in tall boots under a tiara", 1008, 4007, 10006, 32001},
};

class MatchModelsTest : public ::testing::TestWithParam<Outfit> {
protected:
    // Opens the match with every outfit item owned and unlocked.
    void Open() {
        world = std::make_unique<ScreenWorld>();
        const Outfit& o = GetParam();
        w().TutorialDone(true);
        w().Trophies(30);
        std::vector<int32_t> owned{o.dress, o.shoes, o.hair};
        if (o.hat) owned.push_back(o.hat);
        PlayerPrefsX::SetIntArray(*w().prefs, GameController::kItemBoughtKey, owned);
        w().Open(kTask);
        w().Run(3);
        w().CloseTaskPopup();
        game = GameController::instance;
        items = ItemController::instance;
        ASSERT_TRUE(game && items && CompetitorModel::instance);
    }

    // Wears an item from the list of its category, as a tap on its cell does.
    void Wear(int index, int32_t id) {
        TypeController* button = w().Clothing(index);
        ASSERT_NE(button, nullptr) << "category " << index;
        button->OnClick(false);
        w().Run(0.1);
        const std::vector<Item>& list = items->CurrentList();
        auto it = std::find_if(list.begin(), list.end(), [id](const Item& item) { return item.id == id; });
        ASSERT_NE(it, list.end()) << "item " << id << " in category " << index;
        items->SelectOnClick(static_cast<int>(it - list.begin()));
        w().Run(0.2);
    }

    void Dress() {
        const Outfit& o = GetParam();
        Wear(TypeIndex::DressSet, o.dress);
        Wear(TypeIndex::Shoes, o.shoes);
        Wear(TypeIndex::Hair, o.hair);
        if (o.hat) Wear(TypeIndex::Accessory, o.hat);
        w().Run(2);  // the dressing sparkle dies out
        auto marker = [this](int32_t id) {
            const Item* item = id ? items->FindItem(id) : nullptr;
            return item ? item->thumb_top : std::string();
        };
        bootsCutDress = marker(o.dress) == Item::kShoeMaskMarker && marker(o.shoes) == Item::kShoeMaskMarker;
        // The competitor's draw copies the player's categories; with one item left in each, it
        // copies the player's items.
        WinRateController::instance->isDefinitelyWin = true;
        for (int32_t type : {TypeAt(TypeIndex::DressSet), TypeAt(TypeIndex::Shoes), TypeAt(TypeIndex::Hair), kHatType}) {
            auto worn = items->idItemSelected.find(type);
            if (worn == items->idItemSelected.end() || worn->second <= 0) continue;
            std::vector<Item>& list = items->itemData[type];
            std::erase_if(list, [&](const Item& item) { return item.id != worn->second; });
        }
        // A forced loss dresses the competitor in the best of every list: with the other lists
        // empty it wears the player's look too (no top and bottom instead of the dress, no veil
        // over the hat).
        std::vector<int32_t> keep{TypeAt(TypeIndex::DressSet), TypeAt(TypeIndex::Shoes), TypeAt(TypeIndex::Hair), kHatType};
        for (auto& [type, list] : items->itemData)
            if (std::find(keep.begin(), keep.end(), type) == keep.end()) list.clear();
    }

    // Runs frames until done() holds, for at most seconds of game time.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += ScreenWorld::kFrame) w().runtime.Tick(ScreenWorld::kFrame);
        return done();
    }

    static int32_t TypeAt(int index) { return LoadDataController::CurrentTypes()[index].id; }

    // The worn pictures of one model: hat, hair, dress, shoes, and the shoe mask.
    struct Worn {
        const char* name;
        Node* root;
        const SpriteRenderer* hat;
        const SpriteRenderer* hair;
        const SpriteRenderer* dress;
        const SpriteRenderer* shoes;
        const SpriteMask* shoesMask;
    };
    static Worn Of(const char* name, Node* root, ModelRig& rig) {
        auto* holder = rig.Slot(TypeIndex::Accessory)->GetNode().Get<SubTypeController>();
        SubTypeItem* hat = holder ? holder->Find(kHatType) : nullptr;
        return {name, root, hat ? hat->spriteRenderer : nullptr, rig.Slot(TypeIndex::Hair),
                rig.Slot(TypeIndex::DressSet), rig.Slot(TypeIndex::Shoes), rig.shoesMask};
    }

    // Draws the frame with only this model on stage (the screen's interface and the other model
    // out of the way) and checks each worn picture.
    void ExpectWhole(const Worn& model, Node* other, const std::string& step) {
        SCOPED_TRACE(step + ": " + model.name);
        Node* screen = w().ui->GetNode().Parent()->Find("rayCast");
        ASSERT_NE(screen, nullptr);
        float screenAlpha = screen->groupAlpha, otherAlpha = other ? other->groupAlpha : 1;
        screen->groupAlpha = 0;
        if (other) other->groupAlpha = 0;
        SharedFront()->Draw(w().runtime);
        std::optional<Image> frame = SharedFront()->Capture();
        screen->groupAlpha = screenAlpha;
        if (other) other->groupAlpha = otherAlpha;
        ASSERT_TRUE(frame);
        ModelPicture picture(*model.root);
        if (GetParam().hat) {
            ASSERT_NE(model.hat, nullptr);
            EXPECT_TRUE(Shows(picture.Check(*frame, *model.hat))) << "the hat";
        }
        EXPECT_TRUE(Shows(picture.Check(*frame, *model.hair))) << "the hair";
        // Behind the body, cut by the hat's inner mask.
        if (const SpriteRenderer* back = ModelRig::BackLayer(model.hair); back && back->sprite) {
            EXPECT_TRUE(Shows(picture.Check(*frame, *back))) << "the hair's back layer";
        }
        EXPECT_TRUE(Shows(picture.Check(*frame, *model.dress))) << "the dress";
        EXPECT_TRUE(Shows(picture.Check(*frame, *model.shoes))) << "the shoes";
        // Marked boots cut a marked dress to their region (a hat's region holds all of any
        // shipped hair, so the hair has nothing to lose).
        if (bootsCutDress) {
            EXPECT_TRUE(CutAway(picture.CheckCut(*frame, *model.dress, *model.shoesMask))) << "the dress";
        }
    }

    // The match of one result; a fresh one for each.
    std::unique_ptr<ScreenWorld> world;
    ScreenWorld& w() { return *world; }
    GameController* game = nullptr;
    ItemController* items = nullptr;
    bool bootsCutDress = false;
};

TEST_P(MatchModelsTest, BothModelsDrawTheirWholeLookAtEveryStepOfTheResult) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "a win" : "a loss");
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_NO_FATAL_FAILURE(Dress());
        Node* player = game->transformPlayer;
        Node* rival = game->transformCompetitor;
        const Worn mine = Of("the player", player, *items->rig);
        const Worn theirs = Of("the competitor", rival, *CompetitorModel::instance->rig);
        ExpectWhole(mine, rival, "dressing");

        // The judging show runs as in a match, its outcome forced.
        ScoreController::ForceNextOutcome(win);
        game->Submit();
        w().Run(1.5);  // the competitor's pictures and its slot masks are in; it waits off stage
        ExpectWhole(mine, rival, "submitted");

        UIController& ui = *w().ui;
        ASSERT_TRUE(RunUntil([&] { return !ui.isWaiting && rival->groupAlpha >= 1; }, 6)) << "the countdown ends";
        w().Run(1);
        ExpectWhole(mine, rival, "after the competitor's entrance");
        ExpectWhole(theirs, player, "after the competitor's entrance");

        // The grading puts the player's model behind the competitor's.
        const int lose = w().runtime.Layers().IndexOf("PlayerLose");
        ASSERT_TRUE(RunUntil([&] { return items->rig->modelSprite->GetNode().sortingLayer == lose; }, 30));
        w().Run(0.1);
        ExpectWhole(mine, rival, "behind the competitor");
        ExpectWhole(theirs, player, "behind the competitor");

        GradingScoreAnim& show = *GradingScoreAnim::instance;
        ASSERT_TRUE(RunUntil([&] { return show.WinnerDone(); }, 30));
        w().Run(1);
        ExpectWhole(mine, rival, win ? "won" : "lost");
        ExpectWhole(theirs, player, win ? "won" : "lost");
        world.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Outfits, MatchModelsTest, ::testing::ValuesIn(kOutfits),
                         [](const ::testing::TestParamInfo<Outfit>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace vestara::testing
