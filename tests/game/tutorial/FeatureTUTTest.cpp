// The home screen's feature hints: which one shows for the spin key, the level, the road-map key,
// the events and the server time; each hand on its entry (none on a hidden or covered entry); and
// the three actions that end a hint.
#include "game/tutorial/FeatureTUT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Animator.h"
#include "game/shell/PlayerPrefsX.h"
#include "game/shell/PrefKeys.h"
#include "game/tutorial/HomeTestSupport.h"

namespace vestara {
namespace {

using testing::HomeWorld;

// Sets up a home screen with its entries, prefs, event catalogue and server time state, then
// attaches FeatureTUT and checks which hint it chose. The choice is read twice: from the
// component's flags, and from the hands, which must be visible and lie on their entries.
// Conditions have to be in place before Home::Start, as that attaches the component; later changes
// test how a hand follows its entry or how a hint ends. These values name the catalogue shapes
// that Home::Catalogue builds.
enum class Events { None, AllOpen, OneAboveLevel, OnlyAnnounced };

// Sets just the id and the level the event needs; the other fields keep EventModel's defaults.
EventModel Event(int32_t id, int32_t levelUnlock) {
    EventModel e;
    e.event_id = id;
    e.level_unlock = levelUnlock;
    return e;
}

// The entries are member initialisers, so they exist before Start attaches the component that
// points at them. feature stays null until then.
struct Home : HomeWorld {
    Node* spin = Entry("btnSpin", {90, 1100});
    Node* roadmap = Entry("btnRoadmap", {660, 1100});
    Node* event = Entry("btnEvent", {375, 900});
    Node* download = Entry("downloadButton", {375, 1200});
    FeatureTUT* feature = nullptr;

    // The events are placed right at the edge of the given level. For level 3, AllOpen needs
    // levels 3 and 0, so an event whose level is just reached counts as open; OneAboveLevel needs
    // 0 and 4, so a single closed event is enough to hold the hint back. OnlyAnnounced fills next
    // and leaves current empty.
    void Catalogue(Events events, int level) {
        EventMode mode;
        if (events == Events::AllOpen) mode.current = {Event(1, level), Event(2, 0)};
        if (events == Events::OneAboveLevel) mode.current = {Event(1, 0), Event(2, level + 1)};
        if (events == Events::OnlyAnnounced) mode.next = {Event(3, 0)};
        remote->eventModeData = mode;
    }
    void Start() {
        feature = FeatureTUT::Attach(*home);
        ASSERT_NE(feature, nullptr);
        Run(0.1);
    }
    static bool Shown(Animator* hand) { return hand->GetNode().ActiveInHierarchy(); }
    // Screen centres are compared because the hand and the entry may have different parents. Half
    // a unit on either axis allows for rounding, and a hidden hand is never on its entry.
    static bool On(Animator* hand, const Node* entry) {
        const Vec2 a = hand->GetNode().ScreenCentre(), b = entry->ScreenCentre();
        return Shown(hand) && std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
    }
};

TEST(FeatureTUTTest, ShowsAtMostOneHintFirstMatchWins) {
    // The fields up to eventDone are the conditions; the last three are the expected hints, of
    // which no more than one is true in a row.
    struct Row {
        const char* what;
        bool spinKey;
        int level;
        bool roadmapDone;
        Events events;
        bool timeKnown;
        bool eventDone;
        bool spin, roadmap, event;
    };
    // Where hints compete, the order is spin, road map, events. The first row has the spin key and
    // open events together, and spin wins. The event rows use level 1, or a claimed road-map
    // prize, because at level 2 the road-map hint would come first and hide the result.
    const Row rows[] = {
        {"the spin key", true, 5, false, Events::AllOpen, true, false, true, false, false},
        {"level 1: no road-map hint", false, 1, false, Events::None, true, false, false, false, false},
        {"level 2: the road-map hint", false, 2, false, Events::None, true, false, false, true, false},
        {"level 2, a road-map prize claimed", false, 2, true, Events::None, true, false, false, false, false},
        {"the road map before the events", false, 2, false, Events::AllOpen, true, false, false, true, false},
        {"every current event open", false, 1, false, Events::AllOpen, true, false, false, false, true},
        {"an event above the level", false, 3, true, Events::OneAboveLevel, true, false, false, false, false},
        {"no current event", false, 1, false, Events::OnlyAnnounced, true, false, false, false, false},
        {"no event catalogue", false, 1, false, Events::None, true, false, false, false, false},
        {"the server time not known", false, 1, false, Events::AllOpen, false, false, false, false, false},
        {"the event hint followed", false, 1, false, Events::AllOpen, true, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Home h;
        h.prefs->SetInt(PrefKeys::kCurLevel, row.level);
        // The keys are written only when true, so the other rows also test what an absent key
        // means.
        if (row.spinKey) PlayerPrefsX::SetBool(*h.prefs, FeatureTUT::kDailySpinTutShow, true);
        if (row.roadmapDone) PlayerPrefsX::SetBool(*h.prefs, FeatureTUT::kRoadMapTutDone, true);
        if (row.eventDone) PlayerPrefsX::SetBool(*h.prefs, FeatureTUT::kEventTutDone, true);
        // With None the catalogue is not touched at all, which differs from the OnlyAnnounced
        // case, where one arrives without a current event.
        if (row.events != Events::None) h.Catalogue(row.events, row.level);
        h.time->currentState = row.timeKnown ? WorldTime::State::Success : WorldTime::State::Failed;
        h.Start();
        FeatureTUT& f = *h.feature;
        EXPECT_EQ(f.isTutDailySpin, row.spin);
        EXPECT_EQ(f.isTutRoadmap, row.roadmap);
        EXPECT_EQ(f.isEvent, row.event);
        // This flag tells only that the events are open and the time is known. It stays true when
        // the spin or road-map hint takes precedence, and when the event hint was already
        // followed.
        EXPECT_EQ(f.isUnlockAllEvent, row.events == Events::AllOpen && row.timeKnown);
        EXPECT_EQ(Home::On(f.handSpin, h.spin), row.spin);
        EXPECT_EQ(Home::On(f.handRoadmap, h.roadmap), row.roadmap);
        EXPECT_EQ(Home::On(f.handEvent, h.event), row.event);
        // The event hint has two hands, one on the event entry and one on the download button, and
        // they show together.
        EXPECT_EQ(Home::On(f.handDownloadEvent, h.download), row.event);
        // Adding the bools counts the visible hands. That catches a hand shown in the wrong place,
        // which On reports as false just like a hidden one. The download hand is left out, as it
        // would count the event hint twice.
        EXPECT_EQ(Home::Shown(f.handSpin) + Home::Shown(f.handRoadmap) + Home::Shown(f.handEvent),
                  row.spin + row.roadmap + row.event);
    }
}

TEST(FeatureTUTTest, AHandShowsOnlyWhileItsEntryCanBeReached) {
    Home h;
    // Level 2 with no keys set is enough for the road-map hint.
    h.prefs->SetInt(PrefKeys::kCurLevel, 2);
    h.roadmap->SetActive(false);  // an entry a later screen shows
    h.Start();
    // The hint is chosen even though its entry is hidden; only the hand waits for the entry.
    ASSERT_TRUE(h.feature->isTutRoadmap);
    EXPECT_FALSE(Home::Shown(h.feature->handRoadmap));
    h.roadmap->SetActive(true);
    // Moved after the start, so a hand that took its position once, when attached, would miss the
    // entry.
    h.roadmap->Rect().anchoredPosition = {500, -400};
    h.Run(0.05);
    EXPECT_TRUE(Home::On(h.feature->handRoadmap, h.roadmap)) << "on the entry where it is now";
    Node* popup = h.Cover();
    h.Run(0.05);
    EXPECT_FALSE(Home::Shown(h.feature->handRoadmap)) << "a popup covers the entry";
    // The hand has to come back by itself once the popup is gone, without a new start.
    popup->SetActive(false);
    h.Run(0.05);
    EXPECT_TRUE(Home::On(h.feature->handRoadmap, h.roadmap));
}

TEST(FeatureTUTTest, EachHintEndsWithItsAction) {
    // setUp runs before Start, so that the hint is chosen; act is the player's step that ends it.
    struct Row {
        const char* what;
        std::function<void(Home&)> setUp;
        std::function<void(FeatureTUT&)> act;
        const char* key;
        bool keyAfter;
    };
    const Row rows[] = {
        {"the spin opened", [](Home& h) { PlayerPrefsX::SetBool(*h.prefs, FeatureTUT::kDailySpinTutShow, true); },
         [](FeatureTUT& f) { f.OnOpenSpin(); }, FeatureTUT::kDailySpinTutShow, false},
        {"a road-map prize claimed", [](Home& h) { h.prefs->SetInt(PrefKeys::kCurLevel, 2); },
         [](FeatureTUT& f) { f.OnClaimed(); }, FeatureTUT::kRoadMapTutDone, true},
        {"an event's download started",
         [](Home& h) {
             // Both events then need level 0, so they are open although this case sets no level.
             h.Catalogue(Events::AllOpen, 0);
             h.time->currentState = WorldTime::State::Success;
         },
         [](FeatureTUT& f) { f.ClickDownloadEvent(); }, FeatureTUT::kEventTutDone, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Home h;
        row.setUp(h);
        h.Start();
        FeatureTUT& f = *h.feature;
        // One visible hand is required first; otherwise the checks for hidden hands would pass
        // without a hint ever having shown.
        ASSERT_EQ(Home::Shown(f.handSpin) + Home::Shown(f.handRoadmap) + Home::Shown(f.handEvent), 1);
        row.act(f);
        h.Run(0.05);
        // The keys work in opposite directions: the spin key asks for its hint and is cleared,
        // while the other two record that a hint is done and are set.
        EXPECT_EQ(PlayerPrefsX::GetBool(*h.prefs, row.key), row.keyAfter);
        for (Animator* hand : {f.handSpin, f.handRoadmap, f.handEvent, f.handDownloadEvent}) EXPECT_FALSE(Home::Shown(hand));
        EXPECT_FALSE(f.isTutDailySpin || f.isTutRoadmap || f.isEvent);
        // A second time changes nothing.
        row.act(f);
        // Repeating the action must leave the key alone; a toggle would turn the spin hint on
        // again.
        EXPECT_EQ(PlayerPrefsX::GetBool(*h.prefs, row.key), row.keyAfter);
    }
}

}  // namespace
}  // namespace vestara
