// The multiplier arrow: the zone under its tip picks the factor (2 3 4 5 4 3 2), lights that
// zone's label and writes the offer; a stopped arrow keeps its pick.
#include "game/judging/ArrowResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/UIText.h"

namespace vestara {
namespace {

// Seven zones of this width make a bar of 560 px. The swing's end points below depend on it.
constexpr float kZoneWidth = 80;
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// A bar of seven 80 px zones from the canvas's left edge, an arrow over it swinging from the first
// zone to the last, and the offer's two texts.
struct Bar {
    Bar() {
        Node* root = runtime.CreateNode("XReward");
        root->Rect();
        Node* zones = root->CreateChild("zones");
        zones->Rect();
        for (int k = 0; k < ArrowResult::kZones; ++k) {
            Node* zone = zones->CreateChild("zone" + std::to_string(k));
            UIRect& r = zone->Rect();
            // Anchor and pivot are both on the left, so a zone's x is its left edge and zone k
            // covers 80k to 80k + 80.
            r.anchorMin = r.anchorMax = {0, 0.5f};
            r.pivot = {0, 0.5f};
            r.anchoredPosition = {kZoneWidth * k, 0};
            r.sizeDelta = {kZoneWidth, 60};
            zone->CreateChild("txtZone")->Add<UIText>();
        }
        arrow = root->CreateChild("arrow");
        UIRect& a = arrow->Rect();
        a.anchorMin = a.anchorMax = {0, 0.5f};
        a.sizeDelta = {20, 20};
        auto* swing = arrow->Add<Animator>();
        auto clip = std::make_shared<Clip>();
        clip->name = ArrowResult::kSwingClip;
        clip->duration = 2;
        clip->loop = true;
        // The arrow goes from 10 to 550 in one second and back in the next. 10 lies in zone 0 and
        // 550 in zone 6, which covers 480 to 560, so one way crosses the whole bar.
        clip->tracks.push_back({"", ClipProperty::AnchoredX, {{0, 10}, {1, 550}, {2, 10}}});
        swing->AddClip(clip);
        get = root->CreateChild("get")->Add<UIText>();
        value = root->CreateChild("value")->Add<UIText>();
        // Attached last, when the zones with their labels, the arrow with its clip and the two
        // texts are all there to be found.
        bar = ArrowResult::Attach(*root, *get, *value);
        runtime.Tick(1.0 / 60);
    }
    // The arrow's tip over the middle of zone k.
    void PointAt(int k) { arrow->Rect().anchoredPosition.x = kZoneWidth * k + kZoneWidth / 2; }

    // Owns the nodes behind the pointers below, so they are valid only as long as this Bar.
    Runtime runtime{RuntimeConfig{}};
    Node* arrow = nullptr;
    UIText* get = nullptr;
    UIText* value = nullptr;
    ArrowResult* bar = nullptr;
};

TEST(ArrowResultTest, EachZonePicksItsMultiplierLightsItsLabelAndWritesTheOffer) {
    Bar b;
    ASSERT_NE(b.bar, nullptr);
    b.bar->Init(150);
    for (UIText* label : b.bar->zoneLabels) EXPECT_EQ(label->color, kGrey) << "all grey at first";
    EXPECT_EQ(b.bar->XReward, 3) << "the fixed factor before the first zone";
    // The factors rise to the middle and fall again, so zones 0 and 6 share a factor and XReward
    // alone does not tell which zone was picked.
    const int want[] = {2, 3, 4, 5, 4, 3, 2};
    for (int k = 0; k < ArrowResult::kZones; ++k) {
        SCOPED_TRACE("zone " + std::to_string(k));
        b.PointAt(k);
        EXPECT_EQ(b.bar->ZoneUnderArrow(), k);
        // The arrow has not been started, so the test enters the zone itself. In zone 3 the offer
        // reads GET X5 and 150 * 5 = 750.
        b.bar->EnterZone(k);
        EXPECT_EQ(b.bar->XReward, want[k]);
        EXPECT_EQ(b.get->text, "GET X" + std::to_string(want[k]));
        EXPECT_EQ(b.value->text, std::to_string(150 * want[k]));
        // Checks every label, so one that stays lit from the previous zone fails.
        for (int i = 0; i < ArrowResult::kZones; ++i)
            EXPECT_EQ(b.bar->zoneLabels[i]->color, i == k ? Color::White() : kGrey) << "label " << i;
    }
}

TEST(ArrowResultTest, TheSwingingArrowPicksAsItGoesAndAStoppedOneKeepsItsPick) {
    Bar b;
    b.bar->Init(100);
    b.bar->StartArrow();
    int seen = 0;
    // Sixty frames of 1/60 second are one second, half of the two-second clip and thus a single
    // pass from left to right.
    for (int frame = 0; frame < 60; ++frame) {
        b.runtime.Tick(1.0 / 60);
        // The stored zone must match the arrow's position after each frame; a pick that lags by a
        // frame would show the player the wrong offer.
        ASSERT_EQ(b.bar->CurrentZone(), b.bar->ZoneUnderArrow()) << "frame " << frame;
        // One bit for each zone visited. All seven bits set give 0x7F, so a skipped zone leaves a
        // gap.
        seen |= 1 << b.bar->CurrentZone();
    }
    EXPECT_EQ(seen, 0x7F) << "one way across, every zone in turn";
    b.bar->StopArrow();
    const int pick = b.bar->XReward;
    // Moves the arrow by hand after the stop: its position may change, but the factor must not be
    // picked anew.
    b.PointAt(0);  // whatever moves it now
    b.runtime.Tick(1.0 / 60);
    EXPECT_EQ(b.bar->XReward, pick);
}

TEST(ArrowResultTest, TheMultipliedRewardStaysInsideItsRange) {
    EXPECT_EQ(ArrowResult::Multiplied(200, 5), 1000);
    // The product of 10000000000 does not fit in 32 bits, so it is held at the largest int32 value
    // instead of wrapping round to a wrong reward.
    EXPECT_EQ(ArrowResult::Multiplied(2000000000, 5), 2147483647);
    // A negative reward gives 0, so the offer can never take anything from the player.
    EXPECT_EQ(ArrowResult::Multiplied(-3, 2), 0);
}

}  // namespace
}  // namespace vestara
