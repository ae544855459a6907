// Hints on the home screen for features that have just opened (the daily spin, the road map,
// events): at most one at a time, each until its action is taken once; with none to show, the
// home screen's daily checks run. The hands ("tutorial/feature_tut", built into the home screen
// as "featureTUT" when the home screen does not nest it) are placed on their entries at run time
// and shown only while a finger could reach the entry (a hidden entry shows no hand).
#pragma once

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/NodeRef.h"

namespace vestara {

class Animator;
class Node;

class FeatureTUT : public Behaviour, public Singleton<FeatureTUT> {
public:
    static constexpr const char* kPrefab = "tutorial/feature_tut";
    // The preference keys of the hints (bool).
    static constexpr const char* kDailySpinTutShow = "DAILY_SPIN_TUT_SHOW";
    static constexpr const char* kRoadMapTutDone = "ROAD_MAP_TUT_DONE";
    static constexpr const char* kEventTutDone = "EVENT_TUT_DONE";
    // The entries the hands point at, found by these names below the home screen.
    static constexpr const char* kSpinEntry = "btnSpin";
    static constexpr const char* kRoadmapEntry = "btnRoadmap";
    static constexpr const char* kEventEntry = "btnEvent";
    static constexpr const char* kDownloadEventEntry = "downloadButton";

    Animator* handSpin = nullptr;
    Animator* handRoadmap = nullptr;
    Animator* handEvent = nullptr;
    Animator* handDownloadEvent = nullptr;
    // The hint being shown (at most one: the event hint has two hands) and whether every current
    // event is open at the player's level.
    bool isTutDailySpin = false;
    bool isTutRoadmap = false;
    bool isEvent = false;
    bool isUnlockAllEvent = false;

    // Binds the hands below the home screen's root; null (logged) when one is missing.
    static FeatureTUT* Attach(Node& root);

    // The daily-spin entry was opened, a road-map prize claimed, an event's download started.
    void OnOpenSpin();
    void OnClaimed();
    void ClickDownloadEvent();

    void Created() override;
    void Start() override;
    void LateUpdate() override;

private:
    bool Flag(const char* key) const;
    void SetFlag(const char* key, bool value);
    // Shows the hand on its entry while wanted and the entry can be reached; the entry is looked
    // up by name once found.
    void Point(Animator* hand, const char* entry, NodeRef& found, bool wanted);

    Node* home_ = nullptr;
    NodeRef spinEntry_, roadmapEntry_, eventEntry_, downloadEntry_;
};

}  // namespace vestara
